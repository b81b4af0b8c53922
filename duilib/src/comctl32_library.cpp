// comctl32.dll loaded on first use, for the tooltip.
#include "comctl32_library.h"

#include <windows.h>
#include <commctrl.h>

namespace DuiLib {

namespace {

bool Load() {
    HMODULE module = LoadLibraryW(L"comctl32.dll");
    if (!module) return false;
    auto init = reinterpret_cast<decltype(&InitCommonControlsEx)>(
        reinterpret_cast<void*>(GetProcAddress(module, "InitCommonControlsEx")));
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
    // Kept loaded for the life of the process: its windows may exist until the end.
    return init && init(&icc);
}

}  // namespace

bool LoadCommonControls() {
    static const bool loaded = Load();
    return loaded;
}

}  // namespace DuiLib
