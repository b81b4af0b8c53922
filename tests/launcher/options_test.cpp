// Option extraction as both programs use it: last occurrence anywhere in the command line,
// value up to the next "--", only plain spaces trimmed.
#include <gtest/gtest.h>

#include <string>

#include "options.h"

namespace {

struct OptionCase {
    const wchar_t* commandLine;
    const wchar_t* name;
    const wchar_t* expected;
};

// Printed by gtest when a case fails, so the failing row is visible.
std::ostream& operator<<(std::ostream& out, const OptionCase& c) {
    auto narrow = [](const wchar_t* text) {
        std::string s;
        for (const wchar_t* p = text; *p; ++p) {
            if (*p == L'\t')
                s += "\\t";
            else if (*p < 0x80)
                s += static_cast<char>(*p);
            else
                s += "\\u" + std::to_string(static_cast<unsigned>(*p));
        }
        return s;
    };
    return out << "[" << narrow(c.commandLine) << "] " << narrow(c.name) << " -> [" << narrow(c.expected)
               << "]";
}

const OptionCase kCases[] = {
    // Plain values, with and without the program path in front.
    {L"--start=true", L"--start=", L"true"},
    {L"C:\\Program Files\\Zelvo\\Tamsel\\Tamsel.exe --start=true", L"--start=", L"true"},
    {L"Tamsel.exe --start=true --timeEnabled=false", L"--timeEnabled=", L"false"},
    {L"Tamsel.exe --start=true --timeEnabled=false", L"--start=", L"true"},
    // Absent options and empty values are the same.
    {L"Tamsel.exe", L"--start=", L""},
    {L"Tamsel.exe --start", L"--start=", L""},
    {L"Tamsel.exe --timeEnabled=", L"--timeEnabled=", L""},
    {L"Tamsel.exe --timeEnabled=    ", L"--timeEnabled=", L""},
    {L"Warvel.exe --desktop= --quit=", L"--desktop=", L""},
    {L"Warvel.exe --desktop= --quit=", L"--quit=", L""},
    // Only U+0020 is trimmed, at both ends; inner blanks and further words stay.
    {L"Tamsel.exe --start= true ", L"--start=", L"true"},
    {L"Tamsel.exe --start=   true   --timeEnabled=true", L"--start=", L"true"},
    {L"Tamsel.exe --start=true now", L"--start=", L"true now"},
    {L"Tamsel.exe --start=true\t", L"--start=", L"true\t"},
    {L"Tamsel.exe --start=\ttrue", L"--start=", L"\ttrue"},
    {L"Tamsel.exe --start=\t", L"--start=", L"\t"},
    {L"Tamsel.exe --start=\u00A0true\u3000", L"--start=", L"\u00A0true\u3000"},
    {L"Tamsel.exe --start=true\r\n", L"--start=", L"true\r\n"},
    // Quotation marks are part of the value.
    {L"Tamsel.exe --start=\"true\"", L"--start=", L"\"true\""},
    {L"Tamsel.exe --start='true'", L"--start=", L"'true'"},
    {L"\"C:\\Zelvo\\Tamsel.exe\" \"--start=true\"", L"--start=", L"true\""},
    // Letter case counts, in the name and in the value.
    {L"Tamsel.exe --start=True", L"--start=", L"True"},
    {L"Tamsel.exe --START=true", L"--start=", L""},
    {L"Tamsel.exe --Start=true --start=TRUE", L"--start=", L"TRUE"},
    // The value ends at the first "--" after the name; a single dash does not end it.
    {L"Tamsel.exe --start=true--timeEnabled=true", L"--start=", L"true"},
    {L"Tamsel.exe --start=true--timeEnabled=true", L"--timeEnabled=", L"true"},
    {L"Tamsel.exe --start=--timeEnabled=true", L"--start=", L""},
    {L"Tamsel.exe --start=--timeEnabled=true", L"--timeEnabled=", L"true"},
    {L"Warvel.exe --desktop=--taskbar=false", L"--desktop=", L""},
    {L"Warvel.exe --desktop=--taskbar=false", L"--taskbar=", L"false"},
    {L"Tamsel.exe --start=a-b -c", L"--start=", L"a-b -c"},
    {L"Tamsel.exe --start=true-", L"--start=", L"true-"},
    {L"Tamsel.exe --start=a---b", L"--start=", L"a"},
    {L"Tamsel.exe --start=true -- later", L"--start=", L"true"},
    {L"Tamsel.exe --start=name--with--dashes", L"--start=", L"name"},
    // The last occurrence counts.
    {L"Tamsel.exe --start=true --start=false", L"--start=", L"false"},
    {L"Tamsel.exe --start=false --start=true", L"--start=", L"true"},
    {L"Tamsel.exe --start=true --start=", L"--start=", L""},
    {L"Tamsel.exe --start=--start=true", L"--start=", L"true"},
    {L"Warvel.exe --start=true --quit=true --start=false", L"--start=", L"false"},
    {L"Warvel.exe --hotkey=no --start=true", L"--hotkey=", L"no"},
    // An incomplete later name is no occurrence; the earlier value runs up to its "--".
    {L"Tamsel.exe --start=a --start", L"--start=", L"a"},
    // The name is found anywhere: in the program path, inside quotes, inside another value.
    {L"C:\\a --start=true\\Tamsel.exe", L"--start=", L"true\\Tamsel.exe"},
    {L"\"C:\\x --start=true\\Tamsel.exe\"", L"--start=", L"true\\Tamsel.exe\""},
    {L"C:\\a --start=true\\Tamsel.exe --start=false", L"--start=", L"false"},
    {L"C:\\a --start=false\\Tamsel.exe --start=true", L"--start=", L"true"},
    {L"Tamsel.exe --other=\"x --start=true\"", L"--start=", L"true\""},
    {L"Tamsel.exe ---start=true", L"--start=", L"true"},
    // Texts shorter than the name, empty text, only dashes.
    {L"", L"--start=", L""},
    {L"--start", L"--start=", L""},
    {L"--st", L"--start=", L""},
    {L"-", L"--start=", L""},
    {L"--", L"--start=", L""},
    {L"----------", L"--start=", L""},
    {L"--start=----", L"--start=", L""},
    {L"--start=", L"--start=", L""},
    // Values outside ASCII pass through.
    {L"Tamsel.exe --start=\u771F ", L"--start=", L"\u771F"},
};

class GetOptionValueTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(GetOptionValueTest, ExtractsValue) {
    const OptionCase& c = GetParam();
    EXPECT_EQ(GetOptionValue(c.commandLine, c.name), std::wstring(c.expected));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, GetOptionValueTest, ::testing::ValuesIn(kCases));

}  // namespace
