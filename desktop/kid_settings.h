// The kid settings file that the browser writes: where it lies, how it is read and how
// its values are converted. DesktopFrame::LoadKidSettings applies it to the frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <json/value.h>

namespace a {

// "<local application data>\Zelvo\User Data\Kid Settings".
std::wstring KidSettingsPath();

// Reads the whole file, refusing to share it with a writer, and returns its bytes up to
// the first zero byte. Empty when the file cannot be opened, its size is unknown or above
// what a signed 32-bit count holds, or it cannot be read or held in memory.
std::string ReadKidSettingsFile(const std::wstring& path);

// Parses with the permissive default reader: comments allowed, any root, trailing text
// ignored. False when the text is not JSON (nesting too deep counts as not JSON).
bool ParseKidSettings(const std::string& content, Json::Value* root);

// Conversions by the value's JSON type; none of them throws.
std::string JsonToText(const Json::Value& value);     // strings, and "true"/"false"
int32_t JsonToInt32(const Json::Value& value);        // numbers clamped and truncated, true = 1
bool JsonToTruth(const Json::Value& value);           // non-empty, non-zero, true
// minutes * 60, clamped to the signed 32-bit range.
int32_t MinutesToSeconds(int32_t minutes);

// What the settings say about the countdowns. With timing off nothing else is read.
struct TimingSettings {
    bool enabled = false;                // "timeEnabled" present and true
    std::optional<int32_t> useSeconds;   // "timeUse" present: its minutes in seconds
    std::optional<int32_t> restSeconds;  // "timeRest" present: its minutes in seconds
};
// None when the file could not be read: missing, unopenable, empty, not JSON, or a root
// other than an object or null.
using TimingReading = std::optional<TimingSettings>;

// The timing values of a parsed root, an object or null (null: timing off).
TimingSettings TimingSettingsOf(const Json::Value& root);
// The timing values of the file's bytes.
TimingReading ReadTimingSettings(const std::string& content);

}  // namespace a
