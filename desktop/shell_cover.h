// What the kid desktop keeps out of the child's reach while it runs, whatever the shell and
// the other programs do meanwhile: every taskbar hidden (a restarted shell's, a monitor
// plugged in, one shown seconds later), and during a rest nothing above the rest screen (a
// program made "always on top" after it began). The taskbar watch tells when to look.
#pragma once

#include <windows.h>

#include "taskbar_watch.h"

namespace a {

class ShellCover {
public:
    ShellCover();
    // Hides every taskbar and watches `window` (the desktop), with the timer `timerId`.
    void Start(HWND window, UINT_PTR timerId);
    // No more looks: the desktop is closing and gives the shell back, it must not take it
    // again.
    void Stop();
    // Stop, then the shell gets back the primary taskbar and every taskbar the programs hid;
    // one the shell itself kept hidden stays hidden.
    void GiveBack();

    // A look now: at each countdown tick (Wine reports no shown window, the tick finds it).
    void Pass();
    // "TaskbarCreated" or WM_DISPLAYCHANGE: the shell builds and shows taskbars while the
    // programs handle the same broadcast, or a while after it.
    void ShellChanged();
    // The rest screen went topmost or back to the bottom: while it is up, looks every
    // half second.
    void RestShown(bool shown);
    // True when the timer was the cover's.
    bool OnTimer(UINT_PTR timerId);

private:
    TaskbarWatch m_watch;
    HWND m_window = nullptr;
};

}  // namespace a
