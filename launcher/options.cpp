#include "options.h"

std::wstring GetOptionValue(const std::wstring& commandLine, const std::wstring& name) {
    if (name.empty() || name.size() > commandLine.size()) return std::wstring();
    std::wstring::size_type at = commandLine.rfind(name);
    if (at == std::wstring::npos) return std::wstring();

    std::wstring::size_type start = at + name.size();
    std::wstring::size_type end = commandLine.find(L"--", start);
    if (end == std::wstring::npos) end = commandLine.size();
    std::wstring value = commandLine.substr(start, end - start);

    // Only the plain space is trimmed: a tab or a quotation mark stays part of the value.
    std::wstring::size_type first = value.find_first_not_of(L' ');
    if (first == std::wstring::npos) return std::wstring();
    std::wstring::size_type last = value.find_last_not_of(L' ');
    return value.substr(first, last - first + 1);
}
