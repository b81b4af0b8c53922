#include "shell_restart_watch.h"

#include "shell_windows.h"
#include "taskbars.h"

namespace {

constexpr wchar_t kWatchClass[] = L"ZelvoWarvelShellWatch";

LRESULT CALLBACK WatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsTaskbarCreatedMessage(message)) {
        SetDesktopIconsShown(false);
        SetTaskbarsShown(false);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

ShellRestartWatch::ShellRestartWatch() {
    IsTaskbarCreatedMessage(0);  // registers the message before any broadcast can come
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WatchProc;
    wc.hInstance = instance;
    wc.lpszClassName = kWatchClass;
    RegisterClassW(&wc);
    // Without a watch guard mode still guards: a failure here is not reported.
    m_window = CreateWindowExW(WS_EX_TOOLWINDOW, kWatchClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                               nullptr);
}

ShellRestartWatch::~ShellRestartWatch() {
    if (m_window) DestroyWindow(m_window);
    UnregisterClassW(kWatchClass, GetModuleHandleW(nullptr));
}
