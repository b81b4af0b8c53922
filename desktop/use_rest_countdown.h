// The use and rest countdown on its own, without window, timer or skin: the mode, the
// lengths the settings gave and the seconds left. Each operation returns the steps the
// desktop window takes, in the order it takes them, each with the value it shows.
#pragma once

#include <functional>
#include <vector>

#include "kid_settings_values.h"

namespace a {

enum class CountdownMode {
    Off,   // no countdown runs
    Use,   // at the bottom, the use countdown runs
    Rest,  // topmost, the rest display shown
};

enum class CountdownStep {
    StartUseTimer,
    StopUseTimer,
    StartRestTimer,
    StopRestTimer,
    ShowUseCountdown,     // "lytUseTimer"
    HideUseCountdown,
    ShowRestDisplay,      // "lytRestTimer" and "btnOkRest" instead of "btnOk"
    HideRestDisplay,
    ShowUseSecondsLeft,   // "lblUseTimer" text: the seconds
    ShowRestSecondsLeft,  // "lblRestTimer" text: the seconds
    RaiseOverEverything,
    DropToBottom,
    StartBrowser,
    ShowRestNotice,       // for the use seconds given
    CloseRestNotice,
};

// A step with the seconds it shows (ShowUseSecondsLeft, ShowRestSecondsLeft,
// ShowRestNotice); 0 for the others.
struct CountdownAction {
    CountdownStep step;
    int seconds = 0;
};
using CountdownSteps = std::vector<CountdownAction>;

// Where a countdown is: what a desktop that comes back after an end from outside goes on
// from.
struct CountdownState {
    bool resting = false;
    bool useTimerRuns = false;
    bool restTimerRuns = false;
    int useSecondsLeft = 0;
    int restSecondsLeft = 0;
};

// Reads the settings file, at the moment the countdown asks for it.
using ReadTiming = std::function<TimingReading()>;

class UseRestCountdown {
public:
    // `read` runs when a period ends, and at a notice crossing.
    explicit UseRestCountdown(ReadTiming read);

    // The timing part of the first load.
    CountdownSteps Start(const TimingReading& read);
    // A tick of the use or the rest timer. At a notice crossing a notice shows unless the
    // file then says that timing is off.
    CountdownSteps TickUse();
    CountdownSteps TickRest();
    // A second start's "--timeEnabled=true": the file read again.
    CountdownSteps Reload(const TimingReading& read);
    // A second start's "--timeEnabled=" with any other value.
    CountdownSteps Disable();
    // The good password on "btnOkRest", with what the load after it read.
    CountdownSteps EndRestEarly(const TimingReading& read);
    // The first load of a desktop that comes back: it goes on where the ended one was (a
    // rest topmost with its seconds left, a use countdown with its seconds, timing off
    // off); `read` gives the lengths of the periods after that.
    CountdownSteps Resume(const TimingReading& read, const CountdownState& was);

    CountdownMode Mode() const;
    CountdownState State() const;
    int UseSecondsLeft() const { return m_useSecondsLeft; }
    int RestSecondsLeft() const { return m_restSecondsLeft; }

private:
    enum class Loaded { Nothing, TimingOff, TimingOn, UseStarted };
    // The timing step of a load.
    Loaded Load(const TimingReading& read, CountdownSteps& steps);
    // At the switch between two periods a file that cannot be read counts as unchanged:
    // the new period gets the length last read, never what the old one left over.
    Loaded LoadAtSwitch(const TimingReading& read, CountdownSteps& steps);
    void EnterRest(CountdownSteps& steps);
    void LeaveRest(CountdownSteps& steps);
    void Do(CountdownStep step, CountdownSteps& steps, int seconds = 0);

    ReadTiming m_read;
    TimingReading m_settings;  // of the last load that could read the file; none before it
    int m_useSecondsLeft = 0;
    int m_restSecondsLeft = 0;
    bool m_useTimerRuns = false;
    bool m_restTimerRuns = false;
    bool m_resting = false;
};

}  // namespace a
