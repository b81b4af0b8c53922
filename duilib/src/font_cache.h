// The fonts of one paint manager (font_cache.cpp).
#pragma once

#include <windows.h>

#include <string>

namespace DuiLib {

struct PaintManagerState;

// The font of that face, pixel height and weight, made on first use; owned by the manager.
HFONT GetFont(PaintManagerState* state, const std::wstring& face, int size, bool bold);
// Every font the manager made, at its end.
void FreeFonts(PaintManagerState* state);

}  // namespace DuiLib
