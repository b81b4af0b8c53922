// The values of skin attributes: colours, numbers, flags, edges and alignments as the skin
// writes them.
#pragma once

#include <windows.h>

namespace DuiLib {

struct Edges {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// "#AARRGGBB", "#RRGGBB" (opaque) or "0x..."; 0 for none.
DWORD ParseColor(const wchar_t* text);
// Up to four integers separated by commas or blanks; false when none was read.
bool ParseInt4(const wchar_t* text, int out[4]);
bool IsTrue(const wchar_t* value);
int ToInt(const wchar_t* value);
Edges ToEdges(const wchar_t* value);
int ToAlign(const wchar_t* value);  // 0 left/top, 1 centre, 2 right/bottom

}  // namespace DuiLib
