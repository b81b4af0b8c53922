#include "guardian_start.h"

#include "process_control.h"

namespace {

bool GuardModeRuns() {
    const ScopedHandle marker(OpenMutexW(SYNCHRONIZE, FALSE, L"ZelvoWarvel"));
    return static_cast<bool>(marker);
}

}  // namespace

WatchedGuardian FindOrStartGuardian(const LockState& state) {
    WatchedGuardian guardian;
    if (GuardModeRuns() && state.Record()) {
        guardian.process = OpenRunningProcess(static_cast<DWORD>(state.Record()->guardianProcessId), L"Warvel.exe");
        if (guardian.process) return guardian;
    }
    // One that finds another in guard mode after all ends at once; its end is seen, and
    // the other found then.
    guardian.process = StartWatchedProcess(ProgramFolder() + L"\\Warvel.exe", L" --start=true", true);
    guardian.started = static_cast<bool>(guardian.process);
    return guardian;
}
