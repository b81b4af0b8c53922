// A restarted shell (Explorer after a crash, an update, or ended by hand): its new taskbars
// come up shown, with the Start button, and above the rest screen. Hidden again here.
#include "desktop_frame.h"

#include "taskbars.h"

namespace a {

void DesktopFrame::OnShellRestarted() {
    // On its way out the desktop gives the shell back; it must not take it again.
    if (m_closing) return;
    SetTaskbarsShown(false);
    // The new taskbar is topmost and newer than the rest screen: the rest goes over it
    // again. In Use mode the desktop stays where it is, at the bottom.
    if (m_countdown.Mode() == CountdownMode::Rest)
        SetWindowPos(GetHWND(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

}  // namespace a
