// The shell and other programs while the desktop runs. The shell makes taskbars on its own
// time: a restarted one (after a crash, an update, or ended by hand) and a monitor plugged in
// bring new taskbars, shown, with the Start button, topmost and so above the rest screen.
// And a program made topmost during a rest (Task Manager's "Always on top") lies above it
// too. The taskbar watch tells when to look; each look hides every taskbar and, during a
// rest, puts the rest screen back over everything.
#include "desktop_frame.h"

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

}  // namespace

void DesktopFrame::KeepShellCovered() {
    // On its way out the desktop gives the shell back; it must not take it again.
    if (m_closing) return;
    HideTaskbars();
    // Topmost is the rest's place (it stays there when timing is switched off during a rest).
    if (GetWindowLongW(GetHWND(), GWL_EXSTYLE) & WS_EX_TOPMOST) KeepAboveEverything();
}

void DesktopFrame::KeepAboveEverything() {
    // Never activated: the password box keeps the keyboard. The system's accessibility
    // tools (magnifier, on-screen keyboard) lie above every program and stay there.
    if (AnythingAbove(GetHWND()))
        SetWindowPos(GetHWND(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

void DesktopFrame::GiveShellBack() {
    m_taskbarWatch.Stop();
    ShowHiddenTaskbars();
}

}  // namespace a
