/*
 * Resolves the accessibility functions from both DLLs once per process. Resolve fills one pointer,
 * or null when the module or name is missing; Load needs all four; LoadedOleacc keeps the result
 * in function statics so that later calls reuse it.
 */
#include "oleacc_library.h"

namespace DuiLib {

namespace {

template <class Function>
bool Resolve(HMODULE module, const char* name, Function& function) {
    function = module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
    return function != nullptr;
}

bool Load(OleaccFunctions& f) {
    const HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
    const HMODULE oleaut32 = LoadLibraryW(L"oleaut32.dll");
    // The && stops at the first missing function, so the rest stay null; the table is then never
    // handed out.
    return Resolve(oleacc, "LresultFromObject", f.LresultFromObject) &&
           Resolve(oleacc, "CreateStdAccessibleObject", f.CreateStdAccessibleObject) &&
           Resolve(oleacc, "AccessibleObjectFromWindow", f.AccessibleObjectFromWindow) &&
           Resolve(oleaut32, "SysAllocString", f.SysAllocString);
}

}  // namespace

const OleaccFunctions* LoadedOleacc() {
    static OleaccFunctions functions;
    static const bool loaded = Load(functions);
    return loaded ? &functions : nullptr;
}

}  // namespace DuiLib
