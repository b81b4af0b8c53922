// Drawing primitives: anti-aliased rounded fills and outlines (GDI+, with plain GDI when
// GDI+ cannot be loaded), and top-down DIBs to draw into.
#include "render.h"

#include "gdiplus_library.h"
#include "high_contrast.h"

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

// The shape filled by GDI+ on `gr`: one colour, or a vertical gradient from `top` to `bottom`
// over `rc` (whatever part of it the shape covers).
void FillWithGdiplus(const GraphicsOnDc& gr, const RECT& shape, const RECT& rc, DWORD top, DWORD bottom, int round) {
    const GdiplusFunctions& f = *gr.f;
    GpPath* path = ShapePath(f, shape, round, 0);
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

// An opaque vertical gradient over a square rectangle (a whole-window background) is one
// colour a row. GDI+ fills one column of it, in the rows it has in `rc`, and each row of the
// part being painted is that column's pixel stretched across: the same pixels for a
// fraction of the work. False when that cannot be done.
bool FillSquareGradient(HDC hdc, const RECT& rc, DWORD top, DWORD bottom) {
    RECT box{}, part{};
    if (GetClipBox(hdc, &box) == ERROR) return false;
    if (!IntersectRect(&part, &box, &rc)) return true;
    if (part.top < 0) return false;  // the column holds the rows from 0 down
    void* bits = nullptr;
    HBITMAP column = CreateTopDownDib(1, part.bottom, &bits);
    HDC mem = column ? CreateCompatibleDC(hdc) : nullptr;
    if (!mem) {
        if (column) DeleteObject(column);
        return false;
    }
    HGDIOBJ old = SelectObject(mem, column);
    bool filled = false;
    {
        GraphicsOnDc gr(mem);
        if (gr.g) {
            const RECT shape{0, part.top, 1, part.bottom};
            FillWithGdiplus(gr, shape, RECT{0, rc.top, rc.right - rc.left, rc.bottom}, top, bottom, 0);
            filled = true;
        }
    }
    if (filled) {
        GdiFlush();
        const int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
        StretchBlt(hdc, part.left, part.top, part.right - part.left, part.bottom - part.top, mem, 0, part.top, 1,
                   part.bottom - part.top, SRCCOPY);
        SetStretchBltMode(hdc, oldMode);
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(column);
    return filled;
}

}  // namespace

void FillShape(HDC hdc, const RECT& rc, DWORD top, DWORD bottom, int round) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    const bool opaque = (top >> 24) == 0xFF && (bottom >> 24) == 0xFF;
    // Opaque square fills are the common case (backgrounds): plain GDI is faster.
    if (round == 0 && opaque && top == bottom) {
        HBRUSH brush = CreateSolidBrush(ToColorRef(top));
        FillRect(hdc, &rc, brush);
        DeleteObject(brush);
        return;
    }
    if (round == 0 && opaque && FillSquareGradient(hdc, rc, top, bottom)) return;
    GraphicsOnDc gr(hdc);
    if (!gr.g) return FillShapeWithGdi(hdc, rc, top, round);
    FillWithGdiplus(gr, rc, rc, top, bottom, round);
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

}  // namespace DuiLib
