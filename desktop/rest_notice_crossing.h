// When the use countdown warns that a rest is near: as the time left crosses down through
// five minutes and through one minute.
#pragma once

namespace a {

// Seconds of use left at which the notice fires, highest first.
constexpr int kRestNoticeThresholds[] = {300, 60};

// The threshold that a use tick from `secondsBefore` to `secondsAfter` crossed downward,
// or 0 for none. A threshold counts only when the time was above it before and is at or
// below it after, so one that the use period never exceeded never fires and a crossing
// fires once. A step through both counts as the lower one.
int CrossedRestNoticeThreshold(int secondsBefore, int secondsAfter);

}  // namespace a
