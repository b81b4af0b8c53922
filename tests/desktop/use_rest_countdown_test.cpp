// The use and rest countdown without a window: event sequences, each event with what the
// settings file says at that moment, the mode and seconds left after it and the steps it
// asks the window to take, with the seconds they show.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "use_rest_countdown.h"

namespace a {

// Names in failure messages.
void PrintTo(CountdownStep step, std::ostream* out) {
    // The name is picked by the step's integer value, so the fifteen names stand in the order of
    // those values. A step added to the enum needs its name here at the same position.
    static const char* const kNames[] = {
        "StartUseTimer",  "StopUseTimer",        "StartRestTimer",      "StopRestTimer",
        "ShowUseCountdown", "HideUseCountdown",  "ShowRestDisplay",     "HideRestDisplay",
        "ShowUseSecondsLeft", "ShowRestSecondsLeft", "RaiseOverEverything", "DropToBottom",
        "StartBrowser",   "ShowRestNotice",      "CloseRestNotice",
    };
    *out << kNames[static_cast<int>(step)];
}

// Any value other than Off and Use prints as Rest.
void PrintTo(CountdownMode mode, std::ostream* out) {
    *out << (mode == CountdownMode::Off ? "Off" : mode == CountdownMode::Use ? "Use" : "Rest");
}

}  // namespace a

namespace {

using a::CountdownMode;
using a::CountdownStep;
// The steps as the table states them; the seconds they carry are checked apart.
using CountdownSteps = std::vector<CountdownStep>;
using a::TimingReading;
using a::TimingSettings;
using S = CountdownStep;
using M = CountdownMode;

// What the file says. Lengths in seconds; kAbsent leaves the key out.
constexpr int kAbsent = -99999;
// Builds a successful read with timing enabled. A length equal to kAbsent leaves that field as
// TimingSettings default-constructs it, so On(kAbsent, 300) is a file with timing on, no timeUse
// and a rest of 300 seconds. Any other value, zero and negative ones included, is written as
// given, and the edge cases rely on that.
TimingReading On(int use, int rest) {
    TimingSettings timing;
    timing.enabled = true;
    if (use != kAbsent) timing.useSeconds = use;
    if (rest != kAbsent) timing.restSeconds = rest;
    return timing;
}
// A read that succeeded and found timing not enabled, unlike kUnreadable.
TimingReading Off() { return TimingSettings{}; }
// A default-constructed reading. The cases expect it to start nothing and to leave the lengths
// last read in place, as a file that cannot be read would.
const TimingReading kUnreadable;

// Joins the parts end to end in the order given, so a composite such as kEnterRest lists its steps
// in the order the countdown is expected to emit them.
CountdownSteps Steps(std::initializer_list<CountdownSteps> parts) {
    CountdownSteps steps;
    for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}
// The timing step of a load: timing on with "timeUse" starts the use countdown; timing off
// stops it.
const CountdownSteps kLoadStartsUse = {S::StartUseTimer, S::StopRestTimer, S::ShowUseSecondsLeft,
                                       S::ShowUseCountdown};
// A load that finds timing off closes any rest notice, stops the use timer and hides its
// countdown.
const CountdownSteps kLoadFindsOff = {S::CloseRestNotice, S::StopUseTimer, S::HideUseCountdown};
// The use time is over (before and after the reload).
const CountdownSteps kUseOver = {S::CloseRestNotice, S::StopUseTimer};
// The rest display comes up only after the window is raised and the use countdown is hidden; the
// rest seconds are set before the display is shown.
const CountdownSteps kRestShown = {S::RaiseOverEverything, S::HideUseCountdown, S::ShowRestSecondsLeft,
                                   S::ShowRestDisplay};
// Stopping the use timer here undoes the StartUseTimer of the load that precedes this in
// kEnterRest.
const CountdownSteps kRestTimerRuns = {S::StartRestTimer, S::StopUseTimer};
// The rest is over.
const CountdownSteps kBackAtTheBottom = {S::HideRestDisplay, S::DropToBottom, S::StartBrowser};
// Ends kLeaveRest: the use timer restarts once the rest timer is stopped.
const CountdownSteps kUseTimerRuns = {S::StartUseTimer, S::StopRestTimer};

// A use period that runs out with a rest length stops the use timer, then loads the file, which
// restarts and shows the use countdown with the new length. The rest display then comes up and the
// rest timer takes over. Cases without a rest length leave out kRestTimerRuns, so the use timer
// started by the load keeps running hidden.
const CountdownSteps kEnterRest = Steps({kUseOver, kLoadStartsUse, kRestShown, kRestTimerRuns});
// A rest that runs out stops the rest timer and loads the file. It then shows the use countdown
// once more, hides the rest display, drops the window to the bottom, starts the browser and runs
// the use timer again.
const CountdownSteps kLeaveRest =
    Steps({{S::StopRestTimer}, kLoadStartsUse, {S::ShowUseCountdown}, kBackAtTheBottom, kUseTimerRuns});
// A tick that switches nothing only shows the new seconds left.
const CountdownSteps kUseTick = {S::ShowUseSecondsLeft};
const CountdownSteps kRestTick = {S::ShowRestSecondsLeft};
// Both timers stop and both displays hide, but the window is not dropped, so a disable during a
// rest adds DropToBottom after these.
const CountdownSteps kDisable = {S::CloseRestNotice, S::StopUseTimer, S::StopRestTimer, S::HideUseCountdown,
                                 S::HideRestDisplay};

// One call on the countdown, or a run of ticks, with the state expected right after it.
struct Event {
    // ComeBack: the desktop ended from outside and a new one going on from its countdown.
    enum Kind { Start, UseTicks, RestTicks, Reload, Disable, EndRestEarly, ComeBack } kind;
    int ticks;            // UseTicks, RestTicks: how many; the steps are the last one's
    TimingReading file;   // what a read of the settings file gives during the event
    M mode;               // afterwards
    // Seconds left read back from the countdown after the event; also the value that
    // ShowUseSecondsLeft and ShowRestNotice must carry.
    int useLeft;
    // Likewise for the rest; the value ShowRestSecondsLeft must carry.
    int restLeft;
    int reads;            // reads of the file during the event (ticks read only when asked to)
    // Compared without their seconds, which ExpectShownSeconds checks against useLeft and
    // restLeft.
    CountdownSteps steps;
};

// A named sequence run against one countdown from its first event to its last, so each event
// starts from the state the earlier ones left.
struct Case {
    const char* name;
    std::vector<Event> events;
};

// Start is handed the reading directly, so no read through the reader is expected and reads is 0.
// ticks is 1, but only tick events use it.
Event StartWith(TimingReading file, M mode, int use, int rest, CountdownSteps steps) {
    return {Event::Start, 1, std::move(file), mode, use, rest, 0, std::move(steps)};
}
// The expected reads cover all the ticks together. The cases expect a switch to read once, and a
// Use-mode tick that brings the use seconds to 300 or 60 to read once more for the notice.
Event UseTicks(int ticks, TimingReading file, M mode, int use, int rest, int reads, CountdownSteps steps) {
    return {Event::UseTicks, ticks, std::move(file), mode, use, rest, reads, std::move(steps)};
}
// The tick after the rest reaches 0 ends the rest and reads the file once.
Event RestTicks(int ticks, TimingReading file, M mode, int use, int rest, int reads, CountdownSteps steps) {
    return {Event::RestTicks, ticks, std::move(file), mode, use, rest, reads, std::move(steps)};
}
// Reload gets the reading as an argument, so no read through the reader is expected.
Event ReloadWith(TimingReading file, M mode, int use, int rest, CountdownSteps steps) {
    return {Event::Reload, 1, std::move(file), mode, use, rest, 0, std::move(steps)};
}
// Disable takes no reading. The file is set to kUnreadable so a read during it would find nothing,
// and none is expected.
Event DisableThen(M mode, int use, int rest, CountdownSteps steps) {
    return {Event::Disable, 1, kUnreadable, mode, use, rest, 0, std::move(steps)};
}
// The password end of a rest, with the reading given directly.
Event EndRestWith(TimingReading file, M mode, int use, int rest, CountdownSteps steps) {
    return {Event::EndRestEarly, 1, std::move(file), mode, use, rest, 0, std::move(steps)};
}

// The runner builds a new countdown and resumes it from the old one's state. The mode and seconds
// left after this event therefore come from that state, while the reading sets only the lengths of
// later periods.
Event ComeBackWith(TimingReading file, M mode, int use, int rest, CountdownSteps steps) {
    return {Event::ComeBack, 1, std::move(file), mode, use, rest, 0, std::move(steps)};
}

// A desktop that comes back: the mode and seconds of the ended one, shown at once.
const CountdownSteps kUseGoesOn = {S::StartUseTimer, S::ShowUseSecondsLeft, S::ShowUseCountdown};
// Resuming a rest shows it just as entering one does. The cases append StartRestTimer, or
// StartUseTimer when the rest has no length.
const CountdownSteps kRestGoesOn = kRestShown;

// Each case opens with Start. In the first case, a 60-second use period shows 59 after one tick
// and 0 after 59 more, still in Use. The 61st tick switches to Rest, reads the file once and sets
// the use seconds to the 60 read. The rest takes 60 ticks to reach 0, and the 61st brings Use
// back, so a length of n seconds takes n + 1 ticks to switch.
std::vector<Case> Cases() {
    // A use period that starts at 60 seconds never reaches a notice point by a tick, which is why
    // its ticks read nothing until the switch.
    const TimingReading useRest = On(60, 60);
    const CountdownSteps startUse = Steps({kLoadStartsUse});
    // A use length of 120 reads twice over 121 ticks: tick 60 reaches the one-minute notice, and
    // tick 121 switches. A use countdown running hidden during a rest reads nothing and shows no
    // notice. With no rest length, Rest lasts until EndRestEarly while the use timer keeps
    // ticking, so its next run-out reloads the file and shows the rest again.
    return {
        // The written transitions.
        {"use, rest, use again",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(1, useRest, M::Use, 59, 60, 0, kUseTick),
          UseTicks(59, useRest, M::Use, 0, 60, 0, kUseTick),
          UseTicks(1, useRest, M::Rest, 60, 60, 1, kEnterRest),
          RestTicks(60, useRest, M::Rest, 60, 0, 0, kRestTick),
          RestTicks(1, useRest, M::Use, 60, 60, 1, kLeaveRest)}},
        {"lengths changed in the file count at the next switch",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(61, On(120, 180), M::Rest, 120, 180, 1, kEnterRest),
          RestTicks(181, On(240, 180), M::Use, 240, 180, 1, kLeaveRest)}},
        {"start: timing off, absent or a null root, nothing starts",
         {StartWith(Off(), M::Off, 0, 0, Steps({kLoadFindsOff}))}},
        {"start: file cannot be read, nothing starts",
         {StartWith(kUnreadable, M::Off, 0, 0, {})}},
        {"start: timing on without timeUse, no countdown but the rest length",
         {StartWith(On(kAbsent, 300), M::Off, 0, 300, {})}},
        // Edge cases of the written behaviour.
        {"use time 0: the rest begins at the first tick",
         {StartWith(On(0, 120), M::Use, 0, 120, startUse),
          UseTicks(1, On(0, 120), M::Rest, 0, 120, 1, kEnterRest)}},
        {"negative use time: the rest begins at the first tick",
         {StartWith(On(-120, 120), M::Use, -120, 120, startUse),
          UseTicks(1, On(-120, 120), M::Rest, -120, 120, 1, kEnterRest)}},
        {"no rest time: the rest lasts until the password, the use timer runs on hidden",
         {StartWith(On(60, kAbsent), M::Use, 60, 0, startUse),
          UseTicks(61, On(60, kAbsent), M::Rest, 60, 0, 1, Steps({kUseOver, kLoadStartsUse, kRestShown})),
          UseTicks(60, On(60, kAbsent), M::Rest, 0, 0, 0, kUseTick),
          UseTicks(1, On(60, kAbsent), M::Rest, 60, 0, 1, Steps({kUseOver, kLoadStartsUse, kRestShown})),
          EndRestWith(On(60, kAbsent), M::Use, 60, 0,
                      Steps({{S::StopRestTimer, S::DropToBottom, S::StartBrowser, S::HideRestDisplay},
                             kLoadStartsUse}))}},
        {"rest time 0: as without one",
         {StartWith(On(0, 0), M::Use, 0, 0, startUse),
          UseTicks(1, On(0, 0), M::Rest, 0, 0, 1, Steps({kUseOver, kLoadStartsUse, kRestShown}))}},
        {"a rest that ran out with timing on but no timeUse: no countdown after it",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(61, On(kAbsent, 60), M::Rest, 0, 60, 1, Steps({kUseOver, kRestShown, kRestTimerRuns})),
          RestTicks(61, On(kAbsent, 60), M::Off, 0, 60, 1,
                    Steps({{S::StopRestTimer, S::HideUseCountdown}, kBackAtTheBottom}))}},
        {"timing switched off in the file before the use time runs out: no rest",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(61, Off(), M::Off, 0, 0, 1, Steps({kUseOver, kLoadFindsOff}))}},
        {"timing switched off in the file during a rest: no countdown after it",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(61, useRest, M::Rest, 60, 60, 1, kEnterRest),
          RestTicks(61, Off(), M::Off, 0, 0, 1,
                    Steps({{S::StopRestTimer}, kLoadFindsOff, {S::HideUseCountdown}, kBackAtTheBottom}))}},
        // Second starts during Use and Rest.
        {"off then on again during use: the use time starts afresh",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(10, useRest, M::Use, 50, 60, 0, kUseTick),
          DisableThen(M::Off, 50, 60, kDisable),
          ReloadWith(On(120, 60), M::Use, 120, 60, Steps({{S::CloseRestNotice}, kLoadStartsUse}))}},
        {"on, finding timing off in the file during use: the use countdown stops",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          ReloadWith(Off(), M::Off, 0, 0, Steps({{S::CloseRestNotice}, kLoadFindsOff}))}},
        {"on, finding timing on without timeUse during use: the countdown runs out at its next tick",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(5, useRest, M::Use, 55, 60, 0, kUseTick),
          ReloadWith(On(kAbsent, 300), M::Use, 0, 300, {S::CloseRestNotice}),
          UseTicks(1, On(kAbsent, 300), M::Rest, 0, 300, 1, Steps({kUseOver, kRestShown, kRestTimerRuns}))}},
        {"on without a readable file during use: the countdown goes on",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(5, useRest, M::Use, 55, 60, 0, kUseTick),
          ReloadWith(kUnreadable, M::Use, 55, 60, {S::CloseRestNotice})}},
        {"on while off: use mode from the file",
         {StartWith(kUnreadable, M::Off, 0, 0, {}),
          ReloadWith(On(1200, 300), M::Use, 1200, 300, Steps({{S::CloseRestNotice}, kLoadStartsUse}))}},
        {"off during a rest: the rest ends at the bottom",
         {StartWith(On(0, 300), M::Use, 0, 300, startUse),
          UseTicks(1, On(0, 300), M::Rest, 0, 300, 1, kEnterRest),
          DisableThen(M::Off, 0, 300, Steps({kDisable, {S::DropToBottom}}))}},
        {"on during a rest: a new use period at the bottom",
         {StartWith(On(0, 300), M::Use, 0, 300, startUse),
          UseTicks(1, On(0, 300), M::Rest, 0, 300, 1, kEnterRest),
          ReloadWith(On(900, 300), M::Use, 900, 300,
                     Steps({{S::CloseRestNotice}, kLoadStartsUse, {S::StopRestTimer, S::HideRestDisplay,
                                                                   S::DropToBottom}}))}},
        {"on during a rest, finding timing off: the rest ends at its next tick",
         {StartWith(On(0, 300), M::Use, 0, 300, startUse),
          UseTicks(1, On(0, 300), M::Rest, 0, 300, 1, kEnterRest),
          ReloadWith(Off(), M::Rest, 0, 0, Steps({{S::CloseRestNotice}, kLoadFindsOff})),
          RestTicks(1, Off(), M::Off, 0, 0, 1,
                    Steps({{S::StopRestTimer}, kLoadFindsOff, {S::HideUseCountdown}, kBackAtTheBottom}))}},
        {"on during a rest with timing on but no timeUse: the rest runs on with the new length",
         {StartWith(On(0, 300), M::Use, 0, 300, startUse),
          UseTicks(1, On(0, 300), M::Rest, 0, 300, 1, kEnterRest),
          ReloadWith(On(kAbsent, 600), M::Rest, 0, 600, {S::CloseRestNotice}),
          RestTicks(1, On(kAbsent, 600), M::Rest, 0, 599, 0, kRestTick)}},
        // The file cannot be read at a switch.
        {"file unreadable at a rest's start: the rest gets the length last read",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(61, kUnreadable, M::Rest, 60, 60, 1, kEnterRest),
          RestTicks(61, useRest, M::Use, 60, 60, 1, kLeaveRest)}},
        {"file unreadable at a rest's end: the use period gets the length last read",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(61, useRest, M::Rest, 60, 60, 1, kEnterRest),
          RestTicks(61, kUnreadable, M::Use, 60, 60, 1, kLeaveRest),
          UseTicks(1, kUnreadable, M::Use, 59, 60, 0, kUseTick)}},
        {"file unreadable at both ends of a rest, then at the next: every period has its length",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(61, useRest, M::Rest, 60, 60, 1, kEnterRest),
          RestTicks(61, kUnreadable, M::Use, 60, 60, 1, kLeaveRest),
          UseTicks(61, kUnreadable, M::Rest, 60, 60, 1, kEnterRest),
          RestTicks(60, kUnreadable, M::Rest, 60, 0, 0, kRestTick),
          RestTicks(1, kUnreadable, M::Use, 60, 60, 1, kLeaveRest)}},
        {"file unreadable at every switch from the first use period on",
         {StartWith(On(120, 60), M::Use, 120, 60, startUse),
          UseTicks(121, kUnreadable, M::Rest, 120, 60, 2, kEnterRest),  // the one-minute notice reads too
          RestTicks(61, kUnreadable, M::Use, 120, 60, 1, kLeaveRest),
          UseTicks(121, kUnreadable, M::Rest, 120, 60, 2, kEnterRest),
          RestTicks(61, kUnreadable, M::Use, 120, 60, 1, kLeaveRest)}},
        {"file unreadable at a rest's start when the rest time last read was 0: a rest without timer",
         {StartWith(On(60, 0), M::Use, 60, 0, startUse),
          UseTicks(61, kUnreadable, M::Rest, 60, 0, 1, Steps({kUseOver, kLoadStartsUse, kRestShown}))}},
        {"file unreadable at a second start's reload during a rest: the rest runs on",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(61, useRest, M::Rest, 60, 60, 1, kEnterRest),
          RestTicks(30, useRest, M::Rest, 60, 30, 0, kRestTick),
          ReloadWith(kUnreadable, M::Rest, 60, 30, {S::CloseRestNotice}),
          RestTicks(31, kUnreadable, M::Use, 60, 60, 1, kLeaveRest)}},
        {"file unreadable at a second start's reload while off: still off",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          DisableThen(M::Off, 60, 60, kDisable),
          ReloadWith(kUnreadable, M::Off, 60, 60, {S::CloseRestNotice})}},
        // The password end of a rest.
        {"rest ended by the password: a new use period from the file",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(61, useRest, M::Rest, 60, 60, 1, kEnterRest),
          EndRestWith(On(1500, 60), M::Use, 1500, 60,
                      Steps({{S::StopRestTimer, S::DropToBottom, S::StartBrowser, S::HideRestDisplay},
                             kLoadStartsUse}))}},
        {"rest ended by the password, file unreadable: the use length last read",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(61, useRest, M::Rest, 60, 60, 1, kEnterRest),
          RestTicks(20, useRest, M::Rest, 60, 40, 0, kRestTick),
          EndRestWith(kUnreadable, M::Use, 60, 60,
                      Steps({{S::StopRestTimer, S::DropToBottom, S::StartBrowser, S::HideRestDisplay},
                             kLoadStartsUse}))}},
        // The notice before a rest: read at the crossing, shown unless the file says off.
        {"notice at five minutes and at one, timing still on",
         {StartWith(On(360, 60), M::Use, 360, 60, startUse),
          UseTicks(60, On(360, 60), M::Use, 300, 60, 1, {S::ShowUseSecondsLeft, S::ShowRestNotice}),
          UseTicks(240, On(360, 60), M::Use, 60, 60, 1, {S::ShowUseSecondsLeft, S::ShowRestNotice})}},
        {"no notice when the file says timing is off at the crossing",
         {StartWith(On(360, 60), M::Use, 360, 60, startUse),
          UseTicks(60, Off(), M::Use, 300, 60, 1, kUseTick),
          UseTicks(240, Off(), M::Use, 60, 60, 1, kUseTick)}},
        {"notice when the file cannot be read at the crossing",
         {StartWith(On(120, 60), M::Use, 120, 60, startUse),
          UseTicks(60, kUnreadable, M::Use, 60, 60, 1, {S::ShowUseSecondsLeft, S::ShowRestNotice})}},
        // A desktop ended from outside comes back where it was; the file gives only the
        // lengths of the periods after that.
        {"ended in use: the use countdown goes on with its seconds, the next rest from the file",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(10, useRest, M::Use, 50, 60, 0, kUseTick),
          ComeBackWith(On(120, 180), M::Use, 50, 60, kUseGoesOn),
          UseTicks(50, On(120, 180), M::Use, 0, 60, 0, kUseTick),
          UseTicks(1, On(120, 180), M::Rest, 120, 180, 1, kEnterRest)}},
        {"ended during a rest: the rest goes on topmost with its seconds left",
         {StartWith(On(0, 300), M::Use, 0, 300, startUse),
          UseTicks(1, On(0, 300), M::Rest, 0, 300, 1, kEnterRest),
          RestTicks(100, On(0, 300), M::Rest, 0, 200, 0, kRestTick),
          ComeBackWith(On(0, 3000), M::Rest, 0, 200, Steps({kRestGoesOn, {S::StartRestTimer}})),
          RestTicks(200, On(0, 3000), M::Rest, 0, 0, 0, kRestTick),
          RestTicks(1, On(900, 300), M::Use, 900, 300, 1, kLeaveRest)}},
        {"ended during a rest without a rest time: still until the password, the use timer on",
         {StartWith(On(60, kAbsent), M::Use, 60, 0, startUse),
          UseTicks(61, On(60, kAbsent), M::Rest, 60, 0, 1, Steps({kUseOver, kLoadStartsUse, kRestShown})),
          UseTicks(20, On(60, kAbsent), M::Rest, 40, 0, 0, kUseTick),
          ComeBackWith(On(60, kAbsent), M::Rest, 40, 0, Steps({kRestGoesOn, {S::StartUseTimer}}))}},
        {"ended with timing off: off it stays, whatever the file says",
         {StartWith(Off(), M::Off, 0, 0, Steps({kLoadFindsOff})),
          ComeBackWith(useRest, M::Off, 0, 0, {})}},
        {"ended after a second start switched timing off: off it stays",
         {StartWith(useRest, M::Use, 60, 60, startUse),
          UseTicks(10, useRest, M::Use, 50, 60, 0, kUseTick),
          DisableThen(M::Off, 50, 60, kDisable),
          ComeBackWith(useRest, M::Off, 50, 60, {})}},
        {"no notice and no read from the use timer running hidden during a rest",
         {StartWith(On(120, kAbsent), M::Use, 120, 0, startUse),
          UseTicks(121, On(120, kAbsent), M::Rest, 120, 0, 2, Steps({kUseOver, kLoadStartsUse, kRestShown})),
          UseTicks(60, On(120, kAbsent), M::Rest, 60, 0, 0, kUseTick)}},
    };
}

// kKinds is indexed by the Kind value, so its names follow the enum's order from Start to
// ComeBack. Tick events add their count, as in "use ticks x61".
std::string EventName(const Event& event) {
    static const char* const kKinds[] = {"start",   "use ticks",      "rest ticks", "reload",
                                         "disable", "end rest early", "come back"};
    std::string name = kKinds[event.kind];
    if (event.kind == Event::UseTicks || event.kind == Event::RestTicks) name += " x" + std::to_string(event.ticks);
    return name;
}

// Keeps only the step of each action so the list compares with the table's; the seconds are
// checked on their own.
CountdownSteps StepsOf(const a::CountdownSteps& actions) {
    CountdownSteps steps;
    for (const a::CountdownAction& action : actions) steps.push_back(action.step);
    return steps;
}

// The seconds a step shows are the ones left after the event; the other steps carry none.
void ExpectShownSeconds(const a::CountdownSteps& actions, int useLeft, int restLeft) {
    // Every action is checked, so any other step must carry 0. After 60 ticks of a 360-second use
    // period, ShowUseSecondsLeft and ShowRestNotice both carry 300. In kEnterRest the load's
    // ShowUseSecondsLeft carries the newly read use length.
    for (const a::CountdownAction& action : actions) {
        int expected = 0;
        if (action.step == S::ShowUseSecondsLeft || action.step == S::ShowRestNotice) expected = useLeft;
        if (action.step == S::ShowRestSecondsLeft) expected = restLeft;
        EXPECT_EQ(action.seconds, expected) << testing::PrintToString(action.step);
    }
}

// Each case gets its own countdown and reader. Its events run in order against that one countdown,
// except that ComeBack swaps in a fresh one.
TEST(UseRestCountdown, EventSequences) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The reader is given once; each event sets what the file says.
        TimingReading file;
        int reads = 0;
        // Captures file and reads by reference, so this reader, given to the first countdown and
        // again to any one a ComeBack builds, returns what the current event set and counts into
        // that event's total.
        const a::ReadTiming reader = [&] {
            ++reads;
            return file;
        };
        a::UseRestCountdown countdown(reader);
        int index = 0;
        for (const Event& event : c.events) {
            SCOPED_TRACE("event " + std::to_string(++index) + ": " + EventName(event));
            // Set even for events that pass the reading directly, so a read made during them sees
            // the same reading.
            file = event.file;
            // Reset per event, so the expected reads count only this event's calls, across all its
            // ticks.
            reads = 0;
            a::CountdownSteps steps;
            switch (event.kind) {
            case Event::Start: steps = countdown.Start(event.file); break;
            case Event::UseTicks:
                // steps is overwritten on each tick, so only the last tick's steps are compared,
                // while mode, seconds and reads reflect the whole run.
                for (int i = 0; i < event.ticks; ++i) steps = countdown.TickUse();
                break;
            case Event::RestTicks:
                for (int i = 0; i < event.ticks; ++i) steps = countdown.TickRest();
                break;
            case Event::Reload: steps = countdown.Reload(event.file); break;
            case Event::Disable: steps = countdown.Disable(); break;
            case Event::EndRestEarly: steps = countdown.EndRestEarly(event.file); break;
            case Event::ComeBack: {
                // The state is taken before the old countdown is replaced, then handed to Resume
                // with the event's reading, as it would carry over to a desktop started again
                // after being ended from outside.
                const a::CountdownState was = countdown.State();
                countdown = a::UseRestCountdown(reader);
                steps = countdown.Resume(event.file, was);
                break;
            }
            }
            // All five checks run after every event, whatever its kind.
            EXPECT_EQ(countdown.Mode(), event.mode);
            EXPECT_EQ(countdown.UseSecondsLeft(), event.useLeft);
            EXPECT_EQ(countdown.RestSecondsLeft(), event.restLeft);
            EXPECT_EQ(reads, event.reads);
            EXPECT_EQ(StepsOf(steps), event.steps);
            ExpectShownSeconds(steps, event.useLeft, event.restLeft);
        }
    }
}

}  // namespace
