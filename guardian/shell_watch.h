// Guard mode's eye on the shell: taskbars that appear (a restarted shell's, announced with
// "TaskbarCreated"; a monitor plugged in; one shown seconds later) are hidden again, and so
// are the desktop icons of a restarted shell when they were hidden as guard mode began.
// Guard mode hides nothing itself: what was shown when it began is left as it is until
// someone hides it.
#pragma once

#include <windows.h>

#include <vector>

#include "listener_window.h"
#include "taskbar_watch.h"

// A hidden top-level window while the object lives: a message-only window gets no
// broadcasts. A tool window that is never shown, so the child sees no trace of it. Its
// messages and the watch's events come through guard mode's own loop on this thread.
class ShellWatch {
public:
    ShellWatch();
    ~ShellWatch();
    ShellWatch(const ShellWatch&) = delete;
    ShellWatch& operator=(const ShellWatch&) = delete;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Pass();

    TaskbarWatch m_taskbars;
    ListenerWindow m_window;
    std::vector<HWND> m_leftShown;  // taskbars shown as guard mode began, not hidden since
    bool m_iconsWereHidden = false;
};
