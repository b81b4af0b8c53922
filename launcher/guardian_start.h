// The guardian a kid desktop with "--start=true" runs with: the one in guard mode, or one
// it starts itself.
#pragma once

#include "lock_state.h"
#include "scoped_handle.h"

struct WatchedGuardian {
    ScopedHandle process;  // empty: none guards and none could be started
    bool started = false;  // started now by this process
};

// The guardian in guard mode when one holds "ZelvoWarvel" (no second one is started);
// else "Warvel.exe --start=true" from this program's folder, after the publisher check.
WatchedGuardian FindOrStartGuardian(const LockState& state);
