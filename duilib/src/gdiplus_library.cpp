// gdiplus.dll loaded on first use and started once, for the life of the process.
#include "gdiplus_library.h"

namespace DuiLib {

namespace {

template <class Function>
bool Resolve(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
}

bool Load(GdiplusFunctions& f) {
    HMODULE module = LoadLibraryW(L"gdiplus.dll");
    if (!module) return false;
    decltype(&Gdiplus::GdiplusStartup) startup = nullptr;
    bool ok = Resolve(module, "GdiplusStartup", startup);
#define DUILIB_GDIPLUS_RESOLVE(name) ok = ok && Resolve(module, #name, f.name);
    DUILIB_GDIPLUS_FUNCTIONS(DUILIB_GDIPLUS_RESOLVE)
#undef DUILIB_GDIPLUS_RESOLVE
    if (!ok) return false;

    Gdiplus::GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    // The programs have one thread: GDI+ hooks into our message loop instead of starting its own.
    input.SuppressBackgroundThread = TRUE;
    input.SuppressExternalCodecs = FALSE;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupOutput output{};
    // Kept for the life of the process (the DLL stays loaded): the library draws until the
    // program ends.
    if (startup(&token, &input, &output) != Gdiplus::Ok) return false;
    if (output.NotificationHook) {
        ULONG_PTR hookToken = 0;
        output.NotificationHook(&hookToken);
    }
    return true;
}

}  // namespace

const GdiplusFunctions* LoadedGdiplus() {
    static GdiplusFunctions functions;
    static const bool loaded = Load(functions);
    return loaded ? &functions : nullptr;
}

}  // namespace DuiLib
