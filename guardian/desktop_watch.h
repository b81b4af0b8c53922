// Guard mode's watch over the kid desktop. The desktop that entered itself in the lock
// state is waited on beside the messages (no polling). Its own exits (the password,
// "SysClose", a log-off) end the guardian first, so an end seen here came from outside or
// from a crash: the desktop is started again, signature-checked, from this program's
// folder, where it goes on with the countdown it recorded. After three quick ends in a row
// it is left ended, and guard mode guards on as before.
#pragma once

#include <windows.h>

#include "listener_window.h"
#include "lock_state.h"
#include "restart_limit.h"
#include "scoped_handle.h"

class DesktopWatch {
public:
    static constexpr DWORD kMaxHandles = 2;

    // Enters this guardian in the lock state, and watches the desktop entered there.
    DesktopWatch();
    DesktopWatch(const DesktopWatch&) = delete;
    DesktopWatch& operator=(const DesktopWatch&) = delete;

    // The handles to wait on now, into `handles`; their number.
    DWORD Handles(HANDLE* handles) const;
    // One of them was signaled.
    void OnSignaled(HANDLE handle);
    // After the hot key ended the desktop: it is gone before this guardian, so it never
    // sees its guardian end.
    void AwaitDesktopEnd() const;

private:
    void WatchEnteredDesktop();
    void OnDesktopEnded();

    LockState m_state;
    ScopedHandle m_desktop;
    RestartLimit m_restarts;
    bool m_sessionEnding = false;
    // A log-off announces itself to windows only.
    ListenerWindow m_logOff;
};
