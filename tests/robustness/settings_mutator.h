// Generator of broken kid settings files: mutations of valid files, deterministic by seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace robustness {

struct SettingsFileCase {
    std::string kind;   // what was done to the file, for failure messages
    std::string bytes;  // the file's content
};

// Well-formed settings files as the browser writes them, plus the variants that the
// conversion table treats specially (the mutations start from these).
const std::vector<std::string>& ValidSettingsFiles();

// Case `index` of the run that starts from `seed`: a valid file with one to three
// mutations applied. Large files (up to `maxLargeBytes`) come up now and then.
SettingsFileCase MakeSettingsCase(uint64_t seed, uint64_t index, size_t maxLargeBytes);

// Odd number texts: out-of-range, negative zero, overflowing doubles, near the limit of
// minutes whose seconds fit a signed 32-bit integer, and things that are not JSON numbers.
const std::vector<std::string>& OddNumberTexts();

}  // namespace robustness
