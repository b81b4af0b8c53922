/*
 * Builds pseudo-random command lines for the fuzz tests and gives an independent reading of option
 * values to compare the extractor against. MakeCommandLine seeds an Rng from CaseSeed(seed,
 * index), and nothing but seed, index and maxLength feeds the line. It picks one of several
 * shapes: an empty line, runs of dashes or equals signs, one option repeated, one option padded to
 * full length, or a random mix of names, values, pieces and single code units.
 * ReferenceOptionValue finds the last occurrence of a name and reads up to the next double dash.
 * PredictGuardian ranks several options in a fixed order on top of that reading.
 */
#include "cmdline_generator.h"

#include "fuzz_rng.h"

namespace robustness {
namespace {

// The same six names the fuzz test checks.
const wchar_t* const kNames[] = {L"--start=", L"--timeEnabled=", L"--desktop=", L"--taskbar=",
                                 L"--hotkey=", L"--quit="};

// Case variants, spaces, tabs, quotes, dashes, embedded "--" and lone surrogates, to probe
// trimming and the double-dash terminator.
const wchar_t* const kValues[] = {
    L"true", L"True", L"TRUE", L"false", L"yes", L"", L" ", L"  true  ", L"true\t", L"\ttrue",
    L"\"true\"", L"true now", L"tru", L"truee", L"1", L"--", L"-", L"=", L"true--x", L"\x3000true",
    L"\xd800", L"\xdc00true", L"true\xdbff", L"\xfffe", L"\x4e2d\x6587",
};

const wchar_t* const kPieces[] = {
    L"-", L"--", L"---", L"=", L"==", L" ", L"\t", L"\"", L"'", L"\\", L"/", L"--start", L"start=",
    L"--=", L"=--", L"-- =", L"\xd800", L"\xdfff", L"\xd83d\xde00", L"\xffff", L"%PATH%", L"^", L"&",
    L"|", L"<", L">", L"\r", L"\n", L"C:\\Program Files\\Zelvo\\Tamsel\\Tamsel.exe",
};

// Stops before the piece that would pass maxLength, so the line never exceeds it: with maxLength
// 10 and a 3-unit piece, at most three copies fit into an empty line.
void AppendRepeated(std::wstring& line, const std::wstring& piece, size_t times, size_t maxLength) {
    for (size_t i = 0; i < times && line.size() + piece.size() <= maxLength; ++i) line += piece;
}

}  // namespace

std::wstring MakeCommandLine(uint64_t seed, uint64_t index, size_t maxLength) {
    Rng rng(CaseSeed(seed, index));
    std::wstring line;
    switch (rng.Below(10)) {
    case 0: return line;  // empty
    // AppendRepeated caps the dashes at maxLength whatever count is drawn.
    case 1: AppendRepeated(line, L"-", rng.Between(1, maxLength), maxLength); return line;
    case 2: AppendRepeated(line, L"=", rng.Between(1, maxLength), maxLength); return line;
    case 3: {  // one option repeated many times, the last value decides
        std::wstring name = rng.Pick(kNames);
        size_t times = rng.Between(2, 3000);
        for (size_t i = 0; i < times; ++i) {
            std::wstring option = name + rng.Pick(kValues) + L" ";
            // Stops at the first option that no longer fits instead of cutting one off partway.
            if (line.size() + option.size() > maxLength) break;
            line += option;
        }
        return line;
    }
    case 4: {  // as long as a command line can be, padded around an option
        line = std::wstring(rng.Pick(kNames)) + rng.Pick(kValues) + L" ";
        std::wstring pad = rng.Pick(kPieces);
        // maxLength repetitions are always enough to fill the line with any non-empty piece.
        AppendRepeated(line, pad, maxLength, maxLength);
        return line;
    }
    default: {  // a random mix of options, values and pieces
        size_t parts = rng.Between(1, 40);
        for (size_t i = 0; i < parts; ++i) {
            std::wstring part;
            switch (rng.Below(3)) {
            case 0: part = std::wstring(rng.Pick(kNames)) + rng.Pick(kValues); break;
            case 1: part = rng.Pick(kPieces); break;
            // Any single code unit except 0, surrogates included, so no embedded null cuts the
            // line short.
            default: part = std::wstring(1, static_cast<wchar_t>(rng.Between(1, 0xFFFF))); break;
            }
            if (rng.Chance(60)) part += L" ";
            if (line.size() + part.size() > maxLength) break;
            line += part;
        }
        return line;
    }
    }
}

std::wstring ReferenceOptionValue(const std::wstring& commandLine, const std::wstring& name) {
    if (name.empty()) return L"";
    // Last occurrence: walk the start positions downward.
    size_t found = commandLine.size();
    bool any = false;
    // Scans start positions downward from the end and stops at the first hit, which is the last
    // occurrence; positions where the name would run past the end are skipped.
    for (size_t pos = commandLine.size(); pos-- > 0 && !any;) {
        if (pos + name.size() > commandLine.size()) continue;
        size_t k = 0;
        while (k < name.size() && commandLine[pos + k] == name[k]) ++k;
        if (k == name.size()) {
            found = pos;
            any = true;
        }
    }
    if (!any) return L"";
    size_t begin = found + name.size();
    size_t end = begin;
    // The value ends before the first "--" or at the end of the line, and then loses spaces only.
    // For example, "--start=true --quit=x" with "--start=" gives begin 8; end stops at 13 on
    // "--quit", and trimming the space leaves "true".
    while (end < commandLine.size() && !(commandLine[end] == L'-' && end + 1 < commandLine.size() &&
                                         commandLine[end + 1] == L'-'))
        ++end;
    while (begin < end && commandLine[begin] == L' ') ++begin;
    while (end > begin && commandLine[end - 1] == L' ') --end;
    return commandLine.substr(begin, end - begin);
}

GuardianChoice PredictGuardian(const std::wstring& commandLine) {
    std::wstring desktop = ReferenceOptionValue(commandLine, L"--desktop=");
    // Options are checked in a fixed order, and the first one with a non-empty value decides even
    // when that value is not "true": "--desktop=no --taskbar=true" takes this branch. The first
    // field numbers the branch, from 1 to 5.
    if (!desktop.empty()) return {1, false, 1, desktop == L"true"};
    std::wstring taskbar = ReferenceOptionValue(commandLine, L"--taskbar=");
    if (!taskbar.empty()) return {2, false, 1, taskbar == L"true"};
    std::wstring hotkey = ReferenceOptionValue(commandLine, L"--hotkey=");
    if (!hotkey.empty()) return {3, hotkey == L"true", 1, false};
    if (ReferenceOptionValue(commandLine, L"--start=") == L"true") return {4, true, 1, false};
    return {5, false, ReferenceOptionValue(commandLine, L"--quit=") == L"true" ? 1 : 0, false};
}

}  // namespace robustness
