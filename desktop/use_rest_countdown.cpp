// The countdown's rules: what a tick, a load, a second start and the end-rest password
// change, and the steps the window takes for it.
#include "use_rest_countdown.h"

#include <utility>

#include "rest_notice_crossing.h"

namespace a {

UseRestCountdown::UseRestCountdown(ReadTiming read) : m_read(std::move(read)) {}

CountdownMode UseRestCountdown::Mode() const {
    if (m_resting) return CountdownMode::Rest;
    return m_useTimerRuns ? CountdownMode::Use : CountdownMode::Off;
}

CountdownState UseRestCountdown::State() const {
    return CountdownState{m_resting, m_useTimerRuns, m_restTimerRuns, m_useSecondsLeft, m_restSecondsLeft};
}

void UseRestCountdown::Do(CountdownStep step, CountdownSteps& steps, int seconds) {
    switch (step) {
    case CountdownStep::StartUseTimer: m_useTimerRuns = true; break;
    case CountdownStep::StopUseTimer: m_useTimerRuns = false; break;
    case CountdownStep::StartRestTimer: m_restTimerRuns = true; break;
    case CountdownStep::StopRestTimer: m_restTimerRuns = false; break;
    case CountdownStep::ShowRestDisplay: m_resting = true; break;
    case CountdownStep::HideRestDisplay: m_resting = false; break;
    default: break;
    }
    steps.push_back({step, seconds});
}

UseRestCountdown::Loaded UseRestCountdown::Load(const TimingReading& read, CountdownSteps& steps) {
    // A file that cannot be read leaves everything as it was.
    if (!read) return Loaded::Nothing;
    m_settings = read;
    m_useSecondsLeft = 0;
    m_restSecondsLeft = 0;
    if (!read->enabled) {
        // Timing is off: a use countdown still running would otherwise start a rest.
        Do(CountdownStep::CloseRestNotice, steps);
        Do(CountdownStep::StopUseTimer, steps);
        Do(CountdownStep::HideUseCountdown, steps);
        return Loaded::TimingOff;
    }
    Loaded loaded = Loaded::TimingOn;
    if (read->useSeconds) {
        m_useSecondsLeft = *read->useSeconds;
        Do(CountdownStep::StartUseTimer, steps);
        Do(CountdownStep::StopRestTimer, steps);
        // Its length from the first picture, not the label's text from before.
        Do(CountdownStep::ShowUseSecondsLeft, steps, m_useSecondsLeft);
        Do(CountdownStep::ShowUseCountdown, steps);
        loaded = Loaded::UseStarted;
    }
    if (read->restSeconds) m_restSecondsLeft = *read->restSeconds;
    return loaded;
}

UseRestCountdown::Loaded UseRestCountdown::LoadAtSwitch(const TimingReading& read, CountdownSteps& steps) {
    return Load(read ? read : m_settings, steps);
}

CountdownSteps UseRestCountdown::Start(const TimingReading& read) {
    CountdownSteps steps;
    Load(read, steps);
    return steps;
}

CountdownSteps UseRestCountdown::TickUse() {
    CountdownSteps steps;
    if (m_useSecondsLeft > 0) {
        const int before = m_useSecondsLeft--;
        Do(CountdownStep::ShowUseSecondsLeft, steps, m_useSecondsLeft);
        // A use countdown left running hidden during a rest warns of nothing; nor does one
        // whose rest the file no longer asks for.
        if (!m_resting && CrossedRestNoticeThreshold(before, m_useSecondsLeft)) {
            const TimingReading now = m_read();
            if (!now || now->enabled) Do(CountdownStep::ShowRestNotice, steps, m_useSecondsLeft);
        }
        return steps;
    }
    EnterRest(steps);
    return steps;
}

CountdownSteps UseRestCountdown::TickRest() {
    CountdownSteps steps;
    if (m_restSecondsLeft > 0) {
        --m_restSecondsLeft;
        Do(CountdownStep::ShowRestSecondsLeft, steps, m_restSecondsLeft);
        return steps;
    }
    LeaveRest(steps);
    return steps;
}

void UseRestCountdown::EnterRest(CountdownSteps& steps) {
    Do(CountdownStep::CloseRestNotice, steps);
    Do(CountdownStep::StopUseTimer, steps);
    // Both lengths afresh: the parent may have changed them during the use period.
    // Timing switched off in the meantime: no rest, and no countdown any more.
    if (LoadAtSwitch(m_read(), steps) == Loaded::TimingOff) return;
    Do(CountdownStep::RaiseOverEverything, steps);
    Do(CountdownStep::HideUseCountdown, steps);
    // The rest's length from its first picture, on every monitor.
    Do(CountdownStep::ShowRestSecondsLeft, steps, m_restSecondsLeft);
    Do(CountdownStep::ShowRestDisplay, steps);
    if (m_restSecondsLeft > 0) {
        Do(CountdownStep::StartRestTimer, steps);
        Do(CountdownStep::StopUseTimer, steps);
    }
}

void UseRestCountdown::LeaveRest(CountdownSteps& steps) {
    Do(CountdownStep::StopRestTimer, steps);
    const bool started = LoadAtSwitch(m_read(), steps) == Loaded::UseStarted;
    // The use display shows only while a use countdown runs: the one the load started, or
    // the one restarted below.
    Do(started || m_useSecondsLeft > 0 ? CountdownStep::ShowUseCountdown : CountdownStep::HideUseCountdown, steps);
    Do(CountdownStep::HideRestDisplay, steps);
    Do(CountdownStep::DropToBottom, steps);
    Do(CountdownStep::StartBrowser, steps);
    if (m_useSecondsLeft > 0) {
        Do(CountdownStep::StartUseTimer, steps);
        Do(CountdownStep::StopRestTimer, steps);
    }
}

CountdownSteps UseRestCountdown::Reload(const TimingReading& read) {
    CountdownSteps steps;
    // A reload starts the countdown afresh: what the notice says may no longer hold.
    Do(CountdownStep::CloseRestNotice, steps);
    // A use countdown started during a rest would run the whole use period under a topmost
    // rest screen: a new use period begins now instead, at the bottom.
    if (Load(read, steps) == Loaded::UseStarted && m_resting) {
        Do(CountdownStep::StopRestTimer, steps);
        Do(CountdownStep::HideRestDisplay, steps);
        Do(CountdownStep::DropToBottom, steps);
    }
    return steps;
}

CountdownSteps UseRestCountdown::Disable() {
    CountdownSteps steps;
    const bool wasResting = m_resting;
    Do(CountdownStep::CloseRestNotice, steps);
    Do(CountdownStep::StopUseTimer, steps);
    Do(CountdownStep::StopRestTimer, steps);
    Do(CountdownStep::HideUseCountdown, steps);
    Do(CountdownStep::HideRestDisplay, steps);
    // With timing off nothing may keep the screen covered: a rest in progress ends at the
    // bottom, where the desktop lies whenever no rest runs.
    if (wasResting) Do(CountdownStep::DropToBottom, steps);
    return steps;
}

CountdownSteps UseRestCountdown::EndRestEarly(const TimingReading& read) {
    CountdownSteps steps;
    Do(CountdownStep::StopRestTimer, steps);
    Do(CountdownStep::DropToBottom, steps);
    Do(CountdownStep::StartBrowser, steps);
    Do(CountdownStep::HideRestDisplay, steps);
    // A new use period, as after a rest that ran out.
    LoadAtSwitch(read, steps);
    return steps;
}

CountdownSteps UseRestCountdown::Resume(const TimingReading& read, const CountdownState& was) {
    CountdownSteps steps;
    // The file is read for the lengths only: the seconds left are the ended desktop's.
    if (read) m_settings = read;
    m_useSecondsLeft = was.useSecondsLeft;
    m_restSecondsLeft = was.restSecondsLeft;
    if (was.resting) {
        Do(CountdownStep::RaiseOverEverything, steps);
        Do(CountdownStep::HideUseCountdown, steps);
        Do(CountdownStep::ShowRestSecondsLeft, steps, m_restSecondsLeft);
        Do(CountdownStep::ShowRestDisplay, steps);
        if (was.restTimerRuns) Do(CountdownStep::StartRestTimer, steps);
        // A rest without a rest timer may have a use countdown running unseen (a rest time
        // of 0): it goes on, and starts the next rest as before.
        if (was.useTimerRuns) Do(CountdownStep::StartUseTimer, steps);
        return steps;
    }
    if (was.useTimerRuns) {
        Do(CountdownStep::StartUseTimer, steps);
        Do(CountdownStep::ShowUseSecondsLeft, steps, m_useSecondsLeft);
        Do(CountdownStep::ShowUseCountdown, steps);
    }
    return steps;
}

}  // namespace a
