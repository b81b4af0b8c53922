// The kid desktop's side of the lock coming back, for a desktop started with "--start=true":
// it watches its guardian beside the window's messages and starts it again when it ends
// while the desktop runs; it records its countdown in the lock state, where a desktop that
// comes back after an end from outside finds it. A desktop without a guardian does none of
// it.
#pragma once

#include <memory>
#include <optional>

#include "guardian_start.h"
#include "lock_state.h"
#include "restart_limit.h"
#include "use_rest_countdown.h"

namespace a {

class GuardianLink {
public:
    GuardianLink() = default;
    ~GuardianLink();
    GuardianLink(const GuardianLink&) = delete;
    GuardianLink& operator=(const GuardianLink&) = delete;

    // Before the window exists: the lock state the launcher opened and the guardian it
    // found or started.
    void Begin(std::unique_ptr<LockState> state, WatchedGuardian guardian);

    // The countdown an ended desktop recorded, for the first load; none for a fresh start.
    std::optional<CountdownState> RecordedCountdown() const;
    void Record(const CountdownState& countdown);

    // The desktop's own exits: watching stops first, then every guardian is ended and
    // awaited, so that none sees the desktop go.
    void EndGuardian();

private:
    static void OnGuardianEnded(void* link);
    void Watch(WatchedGuardian guardian);

    std::unique_ptr<LockState> m_state;
    ScopedHandle m_guardian;
    RestartLimit m_restarts;
};

}  // namespace a
