// Hostile command lines through the option extractor, compared with an independent reading.
#include <gtest/gtest.h>

#include "cmdline_generator.h"
#include "fuzz_rng.h"
#include "options.h"

namespace robustness {
namespace {

// The six names checked against every generated line; the summary's "x 6" relies on this count.
const wchar_t* const kAllNames[] = {L"--start=", L"--timeEnabled=", L"--desktop=",
                                    L"--taskbar=", L"--hotkey=", L"--quit="};

TEST(CommandLineFuzz, ExtractorAgreesWithReferenceOnGeneratedLines) {
    const uint64_t seed = FuzzSeed();
    const uint64_t cases = FuzzCases(8000);
    uint64_t mismatches = 0;
    for (uint64_t i = 0; i < cases; ++i) {
        // The line depends only on seed, i and kMaxCommandLine, so the seed and case number in a
        // failure message rebuild it.
        std::wstring line = MakeCommandLine(seed, i, kMaxCommandLine);
        for (const wchar_t* name : kAllNames) {
            std::wstring expected = ReferenceOptionValue(line, name);
            std::wstring actual = GetOptionValue(line, name);
            // Every mismatch is counted, but only the first five are reported, which keeps the
            // output of a bad run short.
            if (actual != expected && ++mismatches <= 5) {
                ADD_FAILURE() << "seed " << seed << " case " << i << " option " << testing::PrintToString(std::wstring(name))
                              << " line length " << line.size();
            }
        }
    }
    EXPECT_EQ(mismatches, 0u);
    std::printf("[cmdline] %llu generated command lines x 6 options, mismatches %llu\n",
                static_cast<unsigned long long>(cases), static_cast<unsigned long long>(mismatches));
}

TEST(CommandLineFuzz, BoundaryLines) {
    struct Row {
        std::wstring line, name, value;
    };
    // Leaves 8 units for "--start=", so that row's line is exactly kMaxCommandLine long.
    const std::wstring longValue(kMaxCommandLine - 8, L'x');
    // The value runs up to the first "--" and loses only surrounding spaces: a single dash, "=",
    // U+3000, CR LF and lone surrogates all stay. Names match case-sensitively, and a missing or
    // partial name gives "".
    const Row rows[] = {
        {L"", L"--start=", L""},
        {L"--start=", L"--start=", L""},
        {L"--start", L"--start=", L""},
        {L"-start=true", L"--start=", L""},
        {std::wstring(kMaxCommandLine, L'-'), L"--start=", L""},
        {std::wstring(kMaxCommandLine, L'='), L"--quit=", L""},
        {L"--start=" + longValue, L"--start=", longValue},
        {L"--start=true-", L"--start=", L"true-"},
        {L"--start=true---", L"--start=", L"true"},
        {L"--start=---start=true", L"--start=", L"true"},  // the last "--start=" begins at the second dash
        {L"--start=--start=true", L"--start=", L"true"},
        {L"--start=\xd800 ", L"--start=", L"\xd800"},
        {L"--start=\xdc00\xd800--", L"--start=", L"\xdc00\xd800"},
        {L"\xd800--start=true", L"--start=", L"true"},
        {L"--start==true", L"--start=", L"=true"},
        {L"--start=\x3000true", L"--start=", L"\x3000true"},
        {L"--start=true\r\n", L"--start=", L"true\r\n"},
        {L"--START=true", L"--start=", L""},
        {L"--start=", L"--timeEnabled=", L""},
    };
    for (const Row& row : rows) {
        // Only the first 40 units are printed, so a maximum-length line does not flood the output.
        EXPECT_EQ(GetOptionValue(row.line, row.name), row.value)
            << "line of " << row.line.size() << " units starting " << testing::PrintToString(row.line.substr(0, 40));
    }
}

}  // namespace
}  // namespace robustness
