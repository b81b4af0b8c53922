#include "shell_cover.h"

#include "taskbars.h"

namespace a {

namespace {

// Some window of another program lies above `window`: shown, or hidden and waiting to be
// shown over it (a new taskbar the shell shows later).
bool AnythingAbove(HWND window) {
    const DWORD self = GetCurrentProcessId();
    for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(above, &owner);
        if (owner != self) return true;
    }
    return false;
}

bool Topmost(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

}  // namespace

ShellCover::ShellCover() : m_watch([this] { Pass(); }) {}

void ShellCover::Start(HWND window, UINT_PTR timerId) {
    m_window = window;
    HideTaskbars();
    m_watch.Start(window, timerId);
}

void ShellCover::Stop() {
    m_watch.Stop();
    m_window = nullptr;
}

void ShellCover::GiveBack() {
    Stop();
    ShowHiddenTaskbars();
}

void ShellCover::Pass() {
    if (!m_window) return;
    HideTaskbars();
    // Topmost is the rest's place (it stays there when timing is switched off during a
    // rest). Never activated: the password box keeps the keyboard. The system's
    // accessibility tools (magnifier, on-screen keyboard) lie above every program and stay.
    if (Topmost(m_window) && AnythingAbove(m_window))
        SetWindowPos(m_window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

void ShellCover::ShellChanged() {
    if (m_window) m_watch.PassForAWhile();
}

void ShellCover::RestShown(bool shown) { m_watch.PassSteadily(shown); }

bool ShellCover::OnTimer(UINT_PTR timerId) { return m_watch.OnTimer(timerId); }

}  // namespace a
