// What the in-process benchmarks share: a clock, medians, result lines and kid settings
// files of chosen sizes.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Milliseconds from an arbitrary start, by the performance counter.
double NowMs();
double Median(std::vector<double> values);

// Median of `runs` timed calls of fn, in milliseconds.
template <typename Fn>
double MedianMs(int runs, Fn&& fn) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = NowMs();
        fn();
        times.push_back(NowMs() - start);
    }
    return Median(times);
}

// "RESULT <key> <value>", the line scripts/bench.sh reads.
void PrintResult(const std::string& key, double value);

// The four keys the desktop reads, as a browser would write them.
extern const char kTypicalSettings[];
// The password digest that kTypicalSettings and BigSettings store (of "password").
extern const char kSettingsPwdDigest[];
// About `bytes` bytes: the four keys plus the kind of bulk a browser keeps beside them
// (a history of small records).
std::string BigSettings(size_t bytes);
// Writes the file whole, creating its folder.
bool WriteSettingsFile(const std::wstring& path, const std::string& bytes);

}  // namespace bench
