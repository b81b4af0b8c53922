// What a load of the kid settings file must leave in the frame, worked out independently
// of the loader from the file's bytes.
#pragma once

#include <optional>
#include <string>

namespace robustness {

enum class Scope { All = 0, Password = 1, Timing = 2 };

// MD5 of the factory default password "480917".
constexpr char kDefaultDigest[] = "77d0519ffcd68b8a025ea278c4382220";

// The frame's observable state around one load.
struct FrameState {
    std::string digest;
    std::wstring label;
    int useSeconds = 0;
    int restSeconds = 0;
    bool useTimerShown = false;  // the load started the use countdown ("lytUseTimer" shown)
};

enum class FileSituation { Missing, Unopenable, Present };

// Expected state after the load. A field left empty is not predicted (the value is the
// loader's own choice for numbers outside what the conversions define); the test then
// checks only robust properties.
struct Prediction {
    std::optional<std::string> digest;
    std::optional<std::wstring> label;
    std::optional<int> useSeconds;
    std::optional<int> restSeconds;
    bool useTimerShown = false;
    std::string why;  // the row of the failure table or conversion that decided it
};

// `bytes` is the whole file (only read when the situation is Present).
Prediction PredictLoad(const FrameState& before, FileSituation situation, const std::string& bytes,
                       Scope scope, const std::wstring& hint);

// The oracle's own parse of a file's content (up to the first zero byte), with the same
// reader; a test times it to judge the loader's time on the same bytes.
bool OracleParses(const std::string& bytes);

}  // namespace robustness
