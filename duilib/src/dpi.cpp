// The window's DPI: how it is read, and what changes when it changes. Skin lengths are at
// 96 DPI and scaled where they are used (ControlImpl::Px).
#include "control_impl.h"

#include "paint_manager_state.h"

namespace DuiLib {

int ScaleByDpi(int value, int dpi) { return MulDiv(value, dpi, 96); }

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int CPaintManagerUI::GetSystemDpi() { return SystemDpi(); }

int WindowDpi(HWND hwnd) {
    // Windows 10 1607 and later: the DPI of the monitor the window is on.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (hwnd && getDpiForWindow) {
        const UINT dpi = getDpiForWindow(hwnd);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    HDC dc = GetDC(hwnd);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(hwnd, dc);
    return dpi > 0 ? dpi : 96;
}

void ApplyDpi(PaintManagerState* s, int dpi) {
    if (dpi <= 0 || dpi == s->dpi) return;
    s->dpi = dpi;
    PlaceRoot(s);  // the edits take their new font as they are placed
    if (s->root) SyncNativeWindows(s->root);
    ScaleToolTip(s);
    if (s->hwnd) InvalidateRect(s->hwnd, nullptr, FALSE);
}

}  // namespace DuiLib
