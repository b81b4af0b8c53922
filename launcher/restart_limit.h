// The end of a program that one of the two brings back: how many times in a row it ended
// within a few seconds of its start, and whether it is brought back once more. A program
// that cannot start (a broken install, a crash at start) is then not started again and
// again.
#pragma once

#include <windows.h>

constexpr ULONGLONG kQuickEndMs = 5000;
constexpr int kQuickEndsAllowed = 3;

class RestartLimit {
public:
    // The program was started (by this process) now.
    void Started() { m_startedAt = GetTickCount64(); }
    // Its process ended now; true when it may be started again. One that ran longer than
    // a few seconds, or that this process did not start, clears the count.
    bool MayStartAgain();
    bool GaveUp() const { return m_quickEnds >= kQuickEndsAllowed; }

private:
    ULONGLONG m_startedAt = 0;  // 0: not started by this process
    int m_quickEnds = 0;
};
