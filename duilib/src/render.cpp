// Drawing primitives: anti-aliased rounded fills and outlines (GDI+, with plain GDI when
// GDI+ cannot be loaded), and text (GDI). Skin images: image_cache.cpp.
#include "render.h"

#include "control_impl.h"
#include "gdiplus_library.h"
#include "high_contrast.h"
#include "paint_manager_state.h"

#include <algorithm>

namespace DuiLib {

using namespace Gdiplus;

COLORREF ToColorRef(DWORD argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

void AddRoundedRect(const GdiplusFunctions& f, GpPath* path, float x, float y, float w, float h, float r) {
    if (r <= 0.5f) {
        f.GdipAddPathRectangle(path, x, y, w, h);
        return;
    }
    const float dia = 2 * r;
    f.GdipAddPathArc(path, x, y, dia, dia, 180, 90);
    f.GdipAddPathArc(path, x + w - dia, y, dia, dia, 270, 90);
    f.GdipAddPathArc(path, x + w - dia, y + h - dia, dia, dia, 0, 90);
    f.GdipAddPathArc(path, x, y + h - dia, dia, dia, 90, 90);
    f.GdipClosePathFigure(path);
}

namespace {

// A GDI+ graphics on a DC; `g` stays null without GDI+.
struct GraphicsOnDc {
    explicit GraphicsOnDc(HDC hdc) : f(LoadedGdiplus()) {
        if (!f || f->GdipCreateFromHDC(hdc, &g) != Ok) g = nullptr;
        if (g) {
            f->GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
            f->GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
        }
    }
    ~GraphicsOnDc() {
        if (g) f->GdipDeleteGraphics(g);
    }
    GraphicsOnDc(const GraphicsOnDc&) = delete;
    GraphicsOnDc& operator=(const GraphicsOnDc&) = delete;
    const GdiplusFunctions* f;
    GpGraphics* g = nullptr;
};

GpPath* ShapePath(const GdiplusFunctions& f, const RECT& rc, int round, float inset) {
    GpPath* path = nullptr;
    if (f.GdipCreatePath(FillModeAlternate, &path) != Ok) return nullptr;
    float x = rc.left + inset, y = rc.top + inset;
    float w = rc.right - rc.left - 2 * inset, h = rc.bottom - rc.top - 2 * inset;
    AddRoundedRect(f, path, x, y, w, h, std::min<float>(static_cast<float>(round), std::min(w, h) / 2));
    return path;
}

// Without GDI+: the shape in plain GDI, unsmoothed; a gradient is drawn in its top colour and
// a translucent fill is left out.
void FillShapeWithGdi(HDC hdc, const RECT& rc, DWORD color, int round) {
    if ((color >> 24) != 0xFF) return;
    HBRUSH brush = CreateSolidBrush(ToColorRef(color));
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
    // The null pen leaves out the right and bottom edge: one pixel more covers the shape.
    RoundRect(hdc, rc.left, rc.top, rc.right + 1, rc.bottom + 1, 2 * round, 2 * round);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(brush);
}

void StrokeShapeWithGdi(HDC hdc, const RECT& rc, DWORD color, int width, int round) {
    if ((color >> 24) == 0) return;
    HPEN pen = CreatePen(PS_INSIDEFRAME, width, ToColorRef(color));
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    RoundRect(hdc, rc.left, rc.top, rc.right, rc.bottom, 2 * round, 2 * round);
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
}

}  // namespace

void FillShape(HDC hdc, const RECT& rc, DWORD top, DWORD bottom, int round) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    // Opaque square fills are the common case (backgrounds): plain GDI is faster.
    if (round == 0 && (top >> 24) == 0xFF && top == bottom) {
        HBRUSH brush = CreateSolidBrush(ToColorRef(top));
        FillRect(hdc, &rc, brush);
        DeleteObject(brush);
        return;
    }
    GraphicsOnDc gr(hdc);
    if (!gr.g) return FillShapeWithGdi(hdc, rc, top, round);
    const GdiplusFunctions& f = *gr.f;
    GpPath* path = ShapePath(f, rc, round, 0);
    if (!path) return;
    GpBrush* brush = nullptr;
    if (top == bottom) {
        GpSolidFill* solid = nullptr;
        f.GdipCreateSolidFill(top, &solid);
        brush = solid;
    } else {
        GpLineGradient* gradient = nullptr;
        // One pixel larger than the shape: GDI+ wraps the gradient at its exact edges.
        GpRect area(rc.left, rc.top - 1, rc.right - rc.left, rc.bottom - rc.top + 2);
        f.GdipCreateLineBrushFromRectI(&area, top, bottom, LinearGradientModeVertical, WrapModeTileFlipXY,
                                       &gradient);
        brush = gradient;
    }
    if (brush) {
        f.GdipFillPath(gr.g, brush, path);
        f.GdipDeleteBrush(brush);
    }
    f.GdipDeletePath(path);
}

void StrokeShape(HDC hdc, const RECT& rc, DWORD color, int width, int round) {
    if (rc.right <= rc.left || rc.bottom <= rc.top || width <= 0) return;
    // High contrast: crisp lines in the system's colour, nothing blended.
    if (HighContrastOn()) return StrokeShapeWithGdi(hdc, rc, color, width, round);
    GraphicsOnDc gr(hdc);
    if (!gr.g) return StrokeShapeWithGdi(hdc, rc, color, width, round);
    const GdiplusFunctions& f = *gr.f;
    GpPath* path = ShapePath(f, rc, round, width / 2.0f);
    if (!path) return;
    GpPen* pen = nullptr;
    if (f.GdipCreatePen1(color, static_cast<REAL>(width), UnitPixel, &pen) == Ok) {
        f.GdipDrawPath(gr.g, pen, path);
        f.GdipDeletePen(pen);
    }
    f.GdipDeletePath(path);
}

HBITMAP CreateTopDownDib(int width, int height, void** bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

HFONT GetFont(PaintManagerState* state, const std::wstring& face, int size, bool bold) {
    // High contrast: unsmoothed glyphs, only the text's colour on the background's.
    const bool crisp = HighContrastOn();
    std::wstring key = face + L"|" + std::to_wstring(size) + (bold ? L"|b" : L"|n") + (crisp ? L"|c" : L"");
    auto it = state->fonts.find(key);
    if (it != state->fonts.end()) return it->second;
    LOGFONTW lf{};
    lf.lfHeight = -size;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = crisp ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY;
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&lf);
    state->fonts[key] = font;
    return font;
}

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
int FittedFontPx(HDC hdc, PaintManagerState* state, const ControlImpl& d, const std::wstring& text,
                 const RECT& rc) {
    const int full = d.FontPx();
    ControlImpl::FittedFont& memo = d.fittedFont;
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

}  // namespace

// Text in the control's font at the window's DPI, or smaller until it fits ("shrink").
void DrawControlText(HDC hdc, PaintManagerState* state, const ControlImpl& d, const RECT& area,
                     const std::wstring& text, DWORD color) {
    RECT rc = area;
    rc.left += d.Px(d.textPadding.left);
    rc.top += d.Px(d.textPadding.top);
    rc.right -= d.Px(d.textPadding.right);
    rc.bottom -= d.Px(d.textPadding.bottom);
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    const int fontPx = d.shrinkText ? FittedFontPx(hdc, state, d, text, rc) : d.FontPx();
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
    if (d.textShadowColor && !HighContrastOn()) {
        RECT shadow = rc;
        int offset = std::max(1, fontPx / 30);
        OffsetRect(&shadow, offset, offset);
        SetTextColor(hdc, ToColorRef(d.textShadowColor));
        DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &shadow, format);
    }
    SetTextColor(hdc, ToColorRef(color));
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, format);
    RestoreDC(hdc, saved);
    SetBkMode(hdc, oldMode);
    SelectObject(hdc, oldFont);
}

}  // namespace DuiLib
