// The monitors as the system reports them now: read afresh whenever they change.
#include "monitor_layout.h"

namespace a {

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
    auto* layout = reinterpret_cast<MonitorLayout*>(param);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        layout->primary = info.rcMonitor;
    else
        layout->others.push_back(info.rcMonitor);
    return TRUE;
}

// Windows 8.1 and later; shcore.dll is loaded only on a PC with more than one monitor.
int MonitorDpi(const RECT& monitor) {
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    if (!shcore) return 0;
    const auto getDpiForMonitor =
        reinterpret_cast<GetDpiForMonitorFn>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
    UINT dpiX = 0, dpiY = 0;
    constexpr int kEffectiveDpi = 0;
    const POINT corner = {monitor.left, monitor.top};
    const bool read = getDpiForMonitor &&
                      SUCCEEDED(getDpiForMonitor(MonitorFromPoint(corner, MONITOR_DEFAULTTOPRIMARY), kEffectiveDpi, &dpiX, &dpiY));
    FreeLibrary(shcore);
    return read ? static_cast<int>(dpiY) : 0;
}

}  // namespace

MonitorLayout ReadMonitorLayout() {
    MonitorLayout layout;
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    layout.virtualScreen = {x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&layout));
    // The primary monitor always lies at (0, 0); the system names its size even when the
    // enumeration failed.
    if (IsRectEmpty(&layout.primary)) layout.primary = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!layout.others.empty()) layout.primaryDpi = MonitorDpi(layout.primary);
    return layout;
}

RECT InVirtualScreen(const RECT& onScreen, const RECT& virtualScreen) {
    RECT rc = onScreen;
    OffsetRect(&rc, -virtualScreen.left, -virtualScreen.top);
    return rc;
}

}  // namespace a
