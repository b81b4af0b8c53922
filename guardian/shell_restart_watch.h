// Guard mode's ear for a restarted shell: Explorer announces its new taskbar with the
// broadcast "TaskbarCreated", and the taskbars and desktop icons it brought back are hidden
// again.
#pragma once

#include <windows.h>

// A hidden top-level window while the object lives: a message-only window gets no
// broadcasts. A tool window that is never shown, so the child sees no trace of it. Its
// messages come through guard mode's own loop on this thread.
class ShellRestartWatch {
public:
    ShellRestartWatch();
    ~ShellRestartWatch();
    ShellRestartWatch(const ShellRestartWatch&) = delete;
    ShellRestartWatch& operator=(const ShellRestartWatch&) = delete;

private:
    HWND m_window = nullptr;
};
