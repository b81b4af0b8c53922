#include "shell_watch.h"

#include <algorithm>

#include "shell_windows.h"
#include "taskbars.h"

namespace {

constexpr wchar_t kWatchClass[] = L"ZelvoWarvelShellWatch";
constexpr UINT_PTR kPassTimerId = 1;

}  // namespace

ShellWatch::ShellWatch() : m_taskbars([this] { Pass(); }) {
    IsTaskbarCreatedMessage(0);  // registers the message before any broadcast can come
    const HWND icons = FindDesktopIconView();
    m_iconsWereHidden = icons && !IsWindowVisible(icons);
    for (HWND taskbar : FindTaskbars())
        if (IsWindowVisible(taskbar)) m_leftShown.push_back(taskbar);

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kWatchClass;
    RegisterClassW(&wc);
    // Without a watch guard mode still guards: a failure here is not reported.
    m_window = CreateWindowExW(WS_EX_TOOLWINDOW, kWatchClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                               this);
    if (m_window) m_taskbars.Start(m_window, kPassTimerId);
}

ShellWatch::~ShellWatch() {
    m_taskbars.Stop();
    if (m_window) DestroyWindow(m_window);
    UnregisterClassW(kWatchClass, GetModuleHandleW(nullptr));
}

void ShellWatch::Pass() {
    for (HWND taskbar : FindTaskbars()) {
        const auto left = std::find(m_leftShown.begin(), m_leftShown.end(), taskbar);
        if (left == m_leftShown.end()) {
            HideTaskbar(taskbar);
        } else if (!IsWindowVisible(taskbar)) {
            m_leftShown.erase(left);  // hidden by someone: kept hidden from now on
        }
    }
    if (m_iconsWereHidden) SetDesktopIconsShown(false);
}

LRESULT CALLBACK ShellWatch::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<ShellWatch*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self) {
        // A restarted shell, or a monitor plugged in or out: the shell builds its taskbars
        // while it handles the same broadcast, and may show them a while later.
        if (IsTaskbarCreatedMessage(message) || message == WM_DISPLAYCHANGE) {
            self->m_taskbars.PassForAWhile();
            return 0;
        }
        if (message == WM_TIMER && self->m_taskbars.OnTimer(wParam)) return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
