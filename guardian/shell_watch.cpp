#include "shell_watch.h"

#include <algorithm>

#include "shell_windows.h"
#include "taskbars.h"

namespace {

constexpr wchar_t kWatchClass[] = L"ZelvoWarvelShellWatch";
constexpr UINT_PTR kPassTimerId = 1;

}  // namespace

// Without a watch guard mode still guards: a failure of the window is not reported.
ShellWatch::ShellWatch() : m_taskbars([this] { Pass(); }), m_window(kWatchClass, WindowProc, this) {
    IsTaskbarCreatedMessage(0);  // registers the message before any broadcast can come
    const HWND icons = FindDesktopIconView();
    m_iconsWereHidden = icons && !IsWindowVisible(icons);
    for (HWND taskbar : FindTaskbars())
        if (IsWindowVisible(taskbar)) m_leftShown.push_back(taskbar);

    if (m_window.Handle()) m_taskbars.Start(m_window.Handle(), kPassTimerId);
}

ShellWatch::~ShellWatch() { m_taskbars.Stop(); }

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
    auto* self = static_cast<ShellWatch*>(ListenerWindow::ContextOf(window, message, lParam));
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
