// What the kid settings file says, read in one go: whether it could be read, the password
// digest and the timing values. No JSON type shows here; kid_settings.h has the reading.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace a {

// "<local application data>\Zelvo\User Data\Kid Settings".
std::wstring KidSettingsPath();

// What the settings say about the countdowns. With timing off nothing else is read.
struct TimingSettings {
    bool enabled = false;                // "timeEnabled" present and true
    std::optional<int32_t> useSeconds;   // "timeUse" present: its minutes in seconds
    std::optional<int32_t> restSeconds;  // "timeRest" present: its minutes in seconds
};
// None when the file could not be read: missing, unopenable, empty, not JSON, or a root
// other than an object or null.
using TimingReading = std::optional<TimingSettings>;

enum class KidSettingsFile {
    Unreadable,   // missing, unopenable, held by a writer, too large, or empty
    NotSettings,  // not JSON, or a root other than an object or null
    Read,         // an object or a null root
};

struct KidSettings {
    KidSettingsFile file = KidSettingsFile::Unreadable;
    std::optional<std::string> pwdDigest;  // "mdPwd" present: its text conversion
    TimingSettings timing;                 // of a file that was read; timing off otherwise
    // The timing values for the countdown: none unless the file was read.
    TimingReading Timing() const;
};

// Reads and converts the whole file at `path`, changing nothing anywhere. Never throws:
// running out of memory on the way reads as NotSettings.
KidSettings ReadKidSettings(const std::wstring& path);

}  // namespace a
