// Command-line option extraction shared by Tamsel and Warvel.
#pragma once

#include <string>

// Value of the last occurrence of `name` (for example L"--start=") anywhere in
// `commandLine`, up to the next "--" or the end, with plain spaces trimmed at both ends.
// Empty when the option is absent.
std::wstring GetOptionValue(const std::wstring& commandLine, const std::wstring& name);

// True only for the exact value "true" (case-sensitive).
inline bool IsTrueValue(const std::wstring& value) { return value == L"true"; }
