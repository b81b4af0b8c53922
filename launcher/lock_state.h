// What the kid desktop and its guardian hand each other while they run, in memory only: a
// small named section that each program holds open while it runs, so that it outlives
// whichever of the two is ended from outside and goes with the last of them. Nothing is
// written to a file or the registry. The names are of the log-on session: a new session
// starts with nothing.
#pragma once

#include <windows.h>

#include "scoped_handle.h"

// The countdown of the desktop that last ran, as the desktop records it.
struct RecordedCountdown {
    LONG recorded;  // 0 until a desktop has recorded one
    LONG resting;
    LONG useTimerRuns;
    LONG restTimerRuns;
    LONG useSecondsLeft;
    LONG restSecondsLeft;
};

struct LockRecord {
    LONG guardianProcessId;  // the guardian in guard mode
    LONG desktopProcessId;   // the kid desktop that runs with a guardian
    RecordedCountdown countdown;
};

class LockState {
public:
    // Opens the section, or makes it (zero-filled) when no program holds it.
    LockState();
    LockState(const LockState&) = delete;
    LockState& operator=(const LockState&) = delete;
    ~LockState();

    bool Open() const { return m_record != nullptr; }
    // Null when the section could not be opened: the programs then run as without it.
    LockRecord* Record() const { return m_record; }
    // Signaled when a kid desktop has entered its process identifier (auto-reset).
    HANDLE DesktopEntered() const { return m_desktopEntered.get(); }

    // The desktop's identifier entered, and the guardian told.
    void EnterDesktop(DWORD processId);

private:
    ScopedHandle m_section;
    ScopedHandle m_desktopEntered;
    LockRecord* m_record = nullptr;
};
