// Drawing primitives: anti-aliased rounded fills and outlines (GDI+), PNG images (GDI+,
// cached scaled and premultiplied for AlphaBlend), and text (GDI).
#include "render.h"

#include "control_impl.h"
#include "paint_manager_state.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>

namespace DuiLib {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

void EnsureGdiplus() {
    static bool started = false;
    if (started) return;
    GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    // The programs have one thread: GDI+ hooks into our message loop instead of starting its own.
    input.SuppressBackgroundThread = TRUE;
    input.SuppressExternalCodecs = FALSE;
    ULONG_PTR token = 0;
    GdiplusStartupOutput output{};
    // Kept for the life of the process: the library draws until the program ends.
    started = GdiplusStartup(&token, &input, &output) == Ok;
    if (started && output.NotificationHook) {
        ULONG_PTR hookToken = 0;
        output.NotificationHook(&hookToken);
    }
}

COLORREF ToColorRef(DWORD argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

namespace {

struct GraphicsOnDc {
    explicit GraphicsOnDc(HDC hdc) {
        EnsureGdiplus();
        if (GdipCreateFromHDC(hdc, &g) != Ok) g = nullptr;
        if (g) {
            GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
            GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
        }
    }
    ~GraphicsOnDc() {
        if (g) GdipDeleteGraphics(g);
    }
    GpGraphics* g = nullptr;
};

GpPath* ShapePath(const RECT& rc, int round, float inset) {
    GpPath* path = nullptr;
    if (GdipCreatePath(FillModeAlternate, &path) != Ok) return nullptr;
    float x = rc.left + inset, y = rc.top + inset;
    float w = rc.right - rc.left - 2 * inset, h = rc.bottom - rc.top - 2 * inset;
    float r = std::min<float>(static_cast<float>(round), std::min(w, h) / 2);
    if (r <= 0.5f) {
        GdipAddPathRectangle(path, x, y, w, h);
    } else {
        float dia = 2 * r;
        GdipAddPathArc(path, x, y, dia, dia, 180, 90);
        GdipAddPathArc(path, x + w - dia, y, dia, dia, 270, 90);
        GdipAddPathArc(path, x + w - dia, y + h - dia, dia, dia, 0, 90);
        GdipAddPathArc(path, x, y + h - dia, dia, dia, 90, 90);
        GdipClosePathFigure(path);
    }
    return path;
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
    if (!gr.g) return;
    GpPath* path = ShapePath(rc, round, 0);
    if (!path) return;
    GpBrush* brush = nullptr;
    if (top == bottom) {
        GpSolidFill* solid = nullptr;
        GdipCreateSolidFill(top, &solid);
        brush = solid;
    } else {
        GpLineGradient* gradient = nullptr;
        // One pixel larger than the shape: GDI+ wraps the gradient at its exact edges.
        GpRect area(rc.left, rc.top - 1, rc.right - rc.left, rc.bottom - rc.top + 2);
        GdipCreateLineBrushFromRectI(&area, top, bottom, LinearGradientModeVertical, WrapModeTileFlipXY,
                                     &gradient);
        brush = gradient;
    }
    if (brush) {
        GdipFillPath(gr.g, brush, path);
        GdipDeleteBrush(brush);
    }
    GdipDeletePath(path);
}

void StrokeShape(HDC hdc, const RECT& rc, DWORD color, int width, int round) {
    if (rc.right <= rc.left || rc.bottom <= rc.top || width <= 0) return;
    GraphicsOnDc gr(hdc);
    if (!gr.g) return;
    GpPath* path = ShapePath(rc, round, width / 2.0f);
    if (!path) return;
    GpPen* pen = nullptr;
    if (GdipCreatePen1(color, static_cast<REAL>(width), UnitPixel, &pen) == Ok) {
        GdipDrawPath(gr.g, pen, path);
        GdipDeletePen(pen);
    }
    GdipDeletePath(path);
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

namespace {

// Loads a PNG scaled to width x height into a premultiplied 32-bit DIB.
HBITMAP LoadScaledImage(const std::wstring& file, int width, int height) {
    EnsureGdiplus();
    GpBitmap* source = nullptr;
    if (GdipCreateBitmapFromFile(file.c_str(), &source) != Ok || !source) return nullptr;
    void* bits = nullptr;
    HBITMAP dib = CreateTopDownDib(width, height, &bits);
    if (!dib) {
        GdipDisposeImage(source);
        return nullptr;
    }
    GpBitmap* target = nullptr;
    GpGraphics* g = nullptr;
    bool ok = GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB,
                                        static_cast<BYTE*>(bits), &target) == Ok &&
              GdipGetImageGraphicsContext(target, &g) == Ok;
    if (ok) {
        GdipSetInterpolationMode(g, InterpolationModeHighQualityBicubic);
        GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
        ok = GdipDrawImageRectI(g, source, 0, 0, width, height) == Ok;
    }
    if (g) GdipDeleteGraphics(g);
    if (target) GdipDisposeImage(target);
    GdipDisposeImage(source);
    if (!ok) {
        DeleteObject(dib);
        return nullptr;
    }
    GdiFlush();
    return dib;
}

}  // namespace

void DrawImageFile(HDC hdc, PaintManagerState* state, const std::wstring& path, const RECT& rc) {
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (width <= 0 || height <= 0) return;
    std::wstring file = path;
    if (file.size() < 2 || file[1] != L':') {
        std::wstring base = CPaintManagerUI::GetResourcePath().GetData();
        if (!base.empty() && base.back() != L'\\') base += L'\\';
        for (wchar_t& ch : file)
            if (ch == L'/') ch = L'\\';
        file = base + file;
    }
    if (IsVectorPicture(file)) {
        DrawVectorPicture(hdc, file, rc);
        return;
    }
    std::wstring key = file + L"|" + std::to_wstring(width) + L"x" + std::to_wstring(height);
    auto it = state->images.find(key);
    if (it == state->images.end()) {
        // Null is cached too: no retry per paint.
        it = state->images.emplace(key, LoadScaledImage(file, width, height)).first;
    }
    if (!it->second) return;
    // Only the part being painted: a ticking label must not blend a whole-screen picture.
    RECT box{}, part{};
    if (GetClipBox(hdc, &box) == ERROR || !IntersectRect(&part, &box, &rc)) part = rc;
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, it->second);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(hdc, part.left, part.top, part.right - part.left, part.bottom - part.top, mem, part.left - rc.left,
               part.top - rc.top, part.right - part.left, part.bottom - part.top, blend);
    SelectObject(mem, old);
    DeleteDC(mem);
}

HFONT GetFont(PaintManagerState* state, const std::wstring& face, int size, bool bold) {
    std::wstring key = face + L"|" + std::to_wstring(size) + (bold ? L"|b" : L"|n");
    auto it = state->fonts.find(key);
    if (it != state->fonts.end()) return it->second;
    LOGFONTW lf{};
    lf.lfHeight = -size;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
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
    if (d.textShadowColor) {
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
