/*
 * Watches the guardian process from the window's message loop and restarts it when it ends while
 * the desktop still holds its lock state; it also carries the countdown in and out of the lock
 * record. Begin hands over the state and the first guardian, and Watch registers the guardian's
 * handle with the message loop's wait. When the guardian ends, OnGuardianEnded runs and, if the
 * restart limit allows, watches a guardian it found or started again. EndGuardian clears the wait
 * and the state first, so that the callback cannot start another guardian.
 */
#include "guardian_link.h"

#include "UIlib.h"
#include "process_control.h"

namespace a {

namespace {

constexpr DWORD kGuardianEndWaitMs = 5000;

}  // namespace

// Clears the wait so that the message loop never calls back with a pointer to this object after it
// is gone.
GuardianLink::~GuardianLink() { DuiLib::CPaintManagerUI::SetMessageLoopWait(nullptr, nullptr, nullptr); }

void GuardianLink::Begin(std::unique_ptr<LockState> state, WatchedGuardian guardian) {
    m_state = std::move(state);
    Watch(std::move(guardian));
}

void GuardianLink::Watch(WatchedGuardian guardian) {
    m_guardian = std::move(guardian.process);
    // Only a guardian that was started, not one that was found running, counts against the restart
    // limit.
    if (guardian.started) m_restarts.Started();
    DuiLib::CPaintManagerUI::SetMessageLoopWait(m_guardian.get(), &GuardianLink::OnGuardianEnded, this);
}

void GuardianLink::OnGuardianEnded(void* context) {
    auto* link = static_cast<GuardianLink*>(context);
    link->m_guardian.Reset();
    // Ended from outside while the desktop runs: the desktop's own exits stop the watch
    // before they end it.
    if (link->m_state && link->m_restarts.MayStartAgain()) link->Watch(FindOrStartGuardian(*link->m_state));
}

std::optional<CountdownState> GuardianLink::RecordedCountdown() const {
    const LockRecord* record = m_state ? m_state->Record() : nullptr;
    if (!record || !record->countdown.recorded) return std::nullopt;
    const ::RecordedCountdown& was = record->countdown;
    // A nonzero field reads as true; the recorded seconds are narrowed to int.
    return CountdownState{was.resting != 0, was.useTimerRuns != 0, was.restTimerRuns != 0,
                          static_cast<int>(was.useSecondsLeft), static_cast<int>(was.restSecondsLeft)};
}

void GuardianLink::Record(const CountdownState& countdown) {
    LockRecord* record = m_state ? m_state->Record() : nullptr;
    if (!record) return;
    // Written by this desktop alone and read only after it has ended.
    record->countdown = ::RecordedCountdown{1, countdown.resting, countdown.useTimerRuns, countdown.restTimerRuns,
                                            countdown.useSecondsLeft, countdown.restSecondsLeft};
}

void GuardianLink::EndGuardian() {
    DuiLib::CPaintManagerUI::SetMessageLoopWait(nullptr, nullptr, nullptr);
    m_state.reset();
    StopGuardian();
    // Waits at most five seconds, so a guardian that does not end cannot hold up the exit.
    if (m_guardian) WaitForSingleObject(m_guardian.get(), kGuardianEndWaitMs);
    m_guardian.Reset();
}

}  // namespace a
