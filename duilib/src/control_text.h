// A control's text (control_text.cpp): how it is laid out, and its drawing.
#pragma once

#include <windows.h>

#include <string>

namespace DuiLib {

struct PaintManagerState;

// The look of a control's text at the window's DPI, in device pixels.
struct TextStyle {
    std::wstring fontFace;
    int fontPx = 16;
    bool bold = false;
    UINT align = DT_LEFT, valign = DT_VCENTER;
    bool wordBreak = false;
    bool shrink = false;  // the font shrinks until the text fits
    DWORD shadowColor = 0;
    RECT padding{};
};

// The last size found for a shrinking text, kept until the text or its room changes.
struct FittedFont {
    std::wstring text;
    int width = 0, height = 0, size = 0, fitted = 0;
};

// The part of `area` whose pixels a change of its text from `before` to `after` may alter:
// the span of the line from the first to the last character that differ, with room for
// glyphs that reach past their cells and for the shadow. The whole area when that cannot be
// told: wrapped or shrinking text, a width that changes or does not fit, text other than
// ASCII (a fallback font may draw it at widths the measure does not know).
RECT TextChangeRect(PaintManagerState* state, const TextStyle& style, const RECT& area, const std::wstring& before,
                    const std::wstring& after);

// The text inside `area` less the padding, clipped to `area`; `memo` keeps the size a
// shrinking text was given.
void DrawControlText(HDC hdc, PaintManagerState* state, const TextStyle& style, FittedFont& memo, const RECT& area,
                     const std::wstring& text, DWORD color);

}  // namespace DuiLib
