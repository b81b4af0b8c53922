// A control's text: drawn in its font at the window's DPI, or in a smaller one until it
// fits ("shrink"), with its padding, alignment and shadow.
#include "control_text.h"

#include <algorithm>

#include "font_cache.h"
#include "high_contrast.h"
#include "render.h"

namespace DuiLib {

namespace {

// Whether the text, measured in `font`, fits the rectangle whole: on one line, or wrapped at
// word breaks with no word wider than the rectangle.
bool TextFits(HDC hdc, HFONT font, const std::wstring& text, const RECT& rc, bool wordBreak) {
    HGDIOBJ old = SelectObject(hdc, font);
    RECT measure{0, 0, rc.right - rc.left, 0};
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &measure,
              DT_CALCRECT | DT_NOPREFIX | (wordBreak ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(hdc, old);
    return measure.right <= rc.right - rc.left && measure.bottom <= rc.bottom - rc.top;
}

// The largest font size, down from the skin's, in which the text fits its rectangle.
int FittedFontPx(HDC hdc, PaintManagerState* state, const TextStyle& d, FittedFont& memo, const std::wstring& text,
                 const RECT& rc) {
    const int full = d.fontPx;
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (memo.fitted > 0 && memo.text == text && memo.width == width && memo.height == height && memo.size == full)
        return memo.fitted;
    constexpr int kSmallest = 7;
    int size = full;
    while (size > kSmallest && !TextFits(hdc, GetFont(state, d.fontFace, size, d.bold), text, rc, d.wordBreak))
        size = std::max(kSmallest, std::min(size - 1, size * 9 / 10));
    // Back up a pixel at a time: the steps of a tenth may have gone too far.
    while (size < full && TextFits(hdc, GetFont(state, d.fontFace, size + 1, d.bold), text, rc, d.wordBreak)) ++size;
    memo = {text, width, height, full, size};
    return size;
}

RECT InsidePadding(const RECT& area, const RECT& padding) {
    return RECT{area.left + padding.left, area.top + padding.top, area.right - padding.right,
                area.bottom - padding.bottom};
}

// How far right and down the shadow lies.
int ShadowOffset(int fontPx) { return std::max(1, fontPx / 30); }

bool Ascii(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

RECT TextChangeRect(PaintManagerState* state, const TextStyle& d, const RECT& area, const std::wstring& before,
                    const std::wstring& after) {
    const RECT rc = InsidePadding(area, d.padding);
    if (!state || d.wordBreak || d.shrink || rc.right <= rc.left || !Ascii(before) || !Ascii(after)) return area;
    size_t same = 0;  // characters alike at the start
    while (same < before.size() && same < after.size() && before[same] == after[same]) ++same;
    size_t sameEnd = 0;  // ... and at the end, after those
    while (sameEnd < before.size() - same && sameEnd < after.size() - same &&
           before[before.size() - 1 - sameEnd] == after[after.size() - 1 - sameEnd])
        ++sameEnd;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return area;
    HGDIOBJ oldFont = SelectObject(dc, GetFont(state, d.fontFace, d.fontPx, d.bold));
    auto width = [dc](const std::wstring& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    const int whole = width(after);
    const bool placedAlike = whole == width(before) && whole <= rc.right - rc.left;
    const int from = width(after.substr(0, same));
    const int to = whole - width(after.substr(after.size() - sameEnd));
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    if (!placedAlike) return area;
    const int free = rc.right - rc.left - whole;
    const int left = d.align == DT_CENTER ? rc.left + free / 2 : d.align == DT_RIGHT ? rc.left + free : rc.left;
    // Glyphs reach past their cells (bold strokes, smoothing); the shadow lies to the right.
    const int reach = d.fontPx / 4 + 2;
    RECT span{left + from - reach, area.top, left + to + reach + ShadowOffset(d.fontPx), area.bottom};
    IntersectRect(&span, &span, &area);
    return span;
}

void DrawControlText(HDC hdc, PaintManagerState* state, const TextStyle& d, FittedFont& memo, const RECT& area,
                     const std::wstring& text, DWORD color) {
    RECT rc = InsidePadding(area, d.padding);
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    const int fontPx = d.shrink ? FittedFontPx(hdc, state, d, memo, text, rc) : d.fontPx;
    HFONT font = GetFont(state, d.fontFace, fontPx, d.bold);
    HGDIOBJ oldFont = SelectObject(hdc, font);
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    UINT format = d.align | DT_NOPREFIX;
    if (d.wordBreak) {
        format |= DT_WORDBREAK;
        RECT measure = rc;
        DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &measure, format | DT_CALCRECT);
        int h = measure.bottom - measure.top, free = (rc.bottom - rc.top) - h;
        if (free > 0 && d.valign == DT_VCENTER) rc.top += free / 2;
        else if (free > 0 && d.valign == DT_BOTTOM) rc.top += free;
    } else {
        format |= DT_SINGLELINE | DT_END_ELLIPSIS | d.valign;
    }
    int saved = SaveDC(hdc);
    IntersectClipRect(hdc, area.left, area.top, area.right, area.bottom);
    if (d.shadowColor && !HighContrastOn()) {
        RECT shadow = rc;
        int offset = ShadowOffset(fontPx);
        OffsetRect(&shadow, offset, offset);
        SetTextColor(hdc, ToColorRef(d.shadowColor));
        DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &shadow, format);
    }
    SetTextColor(hdc, ToColorRef(color));
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, format);
    RestoreDC(hdc, saved);
    SetBkMode(hdc, oldMode);
    SelectObject(hdc, oldFont);
}

}  // namespace DuiLib
