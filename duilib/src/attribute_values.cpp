// The values of skin attributes: colours, numbers, flags, edges and alignments.
#include "attribute_values.h"

#include <cwchar>
#include <cwctype>

namespace DuiLib {

bool IsTrue(const wchar_t* value) { return value && _wcsicmp(value, L"true") == 0; }

int ToInt(const wchar_t* value) { return value ? static_cast<int>(wcstol(value, nullptr, 10)) : 0; }

Edges ToEdges(const wchar_t* value) {
    int v[4] = {0, 0, 0, 0};
    ParseInt4(value, v);
    Edges e;
    e.left = v[0];
    e.top = v[1];
    e.right = v[2];
    e.bottom = v[3];
    return e;
}

int ToAlign(const wchar_t* value) {
    if (!value) return 0;
    if (_wcsicmp(value, L"center") == 0 || _wcsicmp(value, L"vcenter") == 0) return 1;
    if (_wcsicmp(value, L"right") == 0 || _wcsicmp(value, L"bottom") == 0) return 2;
    return 0;
}

// Reads up to four base-10 integers, skipping any run of commas and blanks after each one: "1,
// 2,3" fills out[0..2] with 1, 2 and 3 and returns true, leaving out[3] as it was. The result is
// false only when the first number can't be read; later failures keep what was read and return
// true.
bool ParseInt4(const wchar_t* text, int out[4]) {
    if (!text) return false;
    const wchar_t* p = text;
    for (int i = 0; i < 4; ++i) {
        wchar_t* end = nullptr;
        long v = wcstol(p, &end, 10);
        if (end == p) return i > 0;
        out[i] = static_cast<int>(v);
        p = end;
        while (*p == L',' || iswspace(*p)) ++p;
    }
    return true;
}

DWORD ParseColor(const wchar_t* text) {
    if (!text) return 0;
    while (*text == L'#' || iswspace(*text)) ++text;
    if (_wcsnicmp(text, L"0x", 2) == 0) text += 2;
    size_t digits = wcslen(text);
    DWORD value = static_cast<DWORD>(wcstoul(text, nullptr, 16));
    // Six or fewer hex digits get full alpha, so "#FF0000" gives 0xFFFF0000, while eight digits
    // such as "#80FF0000" keep their own alpha, 0x80.
    if (digits <= 6) value |= 0xFF000000;
    return value;
}

}  // namespace DuiLib
