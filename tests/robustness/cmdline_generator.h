// Generator of hostile command lines for Tamsel and Warvel, deterministic by seed, and an
// independent reading of how an option's value is taken from them.
#pragma once

#include <cstdint>
#include <string>

namespace robustness {

// Command lines stay below CreateProcess's limit of 32767 UTF-16 units.
constexpr size_t kMaxCommandLine = 32766;

// Case `index` of the run from `seed`: built from the option names of both programs and
// hostile pieces (only dashes, only "=", unpaired surrogates, tabs, quotes, NULs are left
// out since a command line cannot carry them), up to `maxLength` units.
std::wstring MakeCommandLine(uint64_t seed, uint64_t index, size_t maxLength);

// The option extractor written a second way: scan every position from the end.
std::wstring ReferenceOptionValue(const std::wstring& commandLine, const std::wstring& name);

// Exit code of a Warvel run with this command line, by its choice-of-action table, and
// whether the run enters guard mode (rows 3 with "true" and 4).
struct GuardianChoice {
    int row;          // 1..5
    bool guardMode;
    int exitCode;
    bool show;        // rows 1 and 2: value "true" shows, anything else hides
};
GuardianChoice PredictGuardian(const std::wstring& commandLine);

}  // namespace robustness
