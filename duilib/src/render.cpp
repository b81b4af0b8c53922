// Drawing primitives: rounded fills and borders through the scan converter, the DC pixels it
// draws into, and top-down DIBs.
#include "render.h"

#include <algorithm>
#include <cstddef>

namespace DuiLib {

namespace {

// Pixels of one band of a shape drawn into pixels of its own (a DC without a DIB).
constexpr int kOwnBandPixels = 128 * 1024;

// Whether the DIB's first row in memory is its top one. GetObject does not tell (it gives
// a positive height either way), so GDI sets the pixel at (x, y), a device point inside
// the clip, and the memory shows where it went; the pixels are put back. Remembered for
// the last DIB asked about: a paint asks once per band.
bool IsTopDown(HDC hdc, HGDIOBJ bitmap, DWORD* bits, int stride, int height, int x, int y, int dx, int dy) {
    static HGDIOBJ lastBitmap = nullptr;
    static DWORD* lastBits = nullptr;
    static bool lastTopDown = true;
    if (bitmap == lastBitmap && bits == lastBits) return lastTopDown;
    DWORD* const down = bits + static_cast<ptrdiff_t>(y) * stride + x;
    DWORD* const up = bits + static_cast<ptrdiff_t>(height - 1 - y) * stride + x;
    if (down == up) return true;  // the middle row: either way the same pixels
    const DWORD savedDown = *down, savedUp = *up;
    const COLORREF probe = (savedDown & 0xFFFFFF) == 0x563412 ? RGB(0x65, 0x43, 0x21) : RGB(0x12, 0x34, 0x56);
    SetPixelV(hdc, x - dx, y - dy, probe);
    GdiFlush();
    const bool topDown = *down != savedDown;
    *down = savedDown;
    *up = savedUp;
    lastBitmap = bitmap;
    lastBits = bits;
    lastTopDown = topDown;
    return topDown;
}

// `draw` straight into the DIB selected into `hdc`; false when there is none to write to.
bool DrawIntoDib(HDC hdc, const RECT& part, const std::function<void(const PixelBand&)>& draw) {
    if (GetObjectType(hdc) != OBJ_MEMDC || GetMapMode(hdc) != MM_TEXT || GetGraphicsMode(hdc) != GM_COMPATIBLE)
        return false;
    DIBSECTION dib{};
    const HGDIOBJ bitmap = GetCurrentObject(hdc, OBJ_BITMAP);
    if (!bitmap || GetObjectW(bitmap, sizeof(dib), &dib) != sizeof(dib) || !dib.dsBm.bmBits ||
        dib.dsBm.bmBitsPixel != 32 || dib.dsBmih.biCompression != BI_RGB)
        return false;
    POINT viewport{}, window{};
    GetViewportOrgEx(hdc, &viewport);
    GetWindowOrgEx(hdc, &window);
    const int dx = viewport.x - window.x, dy = viewport.y - window.y;  // logical to device
    RECT device = part, bounds{0, 0, dib.dsBm.bmWidth, dib.dsBm.bmHeight};
    OffsetRect(&device, dx, dy);
    if (!IntersectRect(&device, &device, &bounds)) return true;
    GdiFlush();  // GDI's own drawing reaches the pixels first
    const int stride = dib.dsBm.bmWidthBytes / 4;
    DWORD* const bits = static_cast<DWORD*>(dib.dsBm.bmBits);
    const bool topDown = IsTopDown(hdc, bitmap, bits, stride, dib.dsBm.bmHeight, device.left, device.top, dx, dy);
    PixelBand band;
    band.pixels = (topDown ? bits + static_cast<ptrdiff_t>(device.top) * stride
                           : bits + static_cast<ptrdiff_t>(dib.dsBm.bmHeight - 1 - device.top) * stride) +
                  device.left;
    band.stride = topDown ? stride : -stride;
    band.width = device.right - device.left;
    band.height = device.bottom - device.top;
    band.left = device.left - dx;
    band.top = device.top - dy;
    draw(band);
    return true;
}

}  // namespace

COLORREF ToColorRef(DWORD argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

void DrawShapes(HDC hdc, const RECT& area, const std::function<void(const PixelBand&)>& draw) {
    RECT box{}, part{};
    const int clip = GetClipBox(hdc, &box);
    if (clip == ERROR || clip == NULLREGION || !IntersectRect(&part, &box, &area)) return;
    if (clip == SIMPLEREGION && DrawIntoDib(hdc, part, draw)) return;
    const int width = part.right - part.left;
    // A window's own DC is drawn on only when no back buffer could be made, short of memory:
    // a row at a time there, as a larger blend can leave the display's connection itself
    // without memory.
    const int bandRows = GetObjectType(hdc) == OBJ_DC
                             ? 1
                             : std::max(1, std::min<int>(part.bottom - part.top, kOwnBandPixels / width));
    void* bits = nullptr;
    HBITMAP dib = CreateTopDownDib(width, bandRows, &bits);
    HDC mem = dib ? CreateCompatibleDC(hdc) : nullptr;
    if (!mem) {
        if (dib) DeleteObject(dib);
        return;
    }
    HGDIOBJ old = SelectObject(mem, dib);
    for (int top = part.top; top < part.bottom; top += bandRows) {
        const int rows = std::min<int>(bandRows, part.bottom - top);
        std::fill_n(static_cast<DWORD*>(bits), static_cast<size_t>(width) * rows, 0u);
        PixelBand band;
        band.pixels = static_cast<DWORD*>(bits);
        band.stride = width;
        band.width = width;
        band.height = rows;
        band.left = part.left;
        band.top = top;
        draw(band);
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        GdiAlphaBlend(hdc, part.left, top, width, rows, mem, 0, 0, width, rows, blend);
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(dib);
}

void FillShape(HDC hdc, const RECT& rc, DWORD top, DWORD bottom, int round, double inset) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    // An opaque square of one colour (a background) is GDI's: exact, and the fastest.
    if (round == 0 && inset == 0 && (top >> 24) == 0xFF && top == bottom) {
        HBRUSH brush = CreateSolidBrush(ToColorRef(top));
        FillRect(hdc, &rc, brush);
        DeleteObject(brush);
        return;
    }
    Outline shape;
    AddRoundedRect(shape, rc.left + inset, rc.top + inset, rc.right - inset, rc.bottom - inset, round - inset);
    const Paint paint = VerticalPaint(top, bottom, rc.top, rc.bottom);
    DrawShapes(hdc, rc, [&](const PixelBand& band) { FillOutline(band, shape, FillRule::kNonZero, paint); });
}

void StrokeShape(HDC hdc, const RECT& rc, DWORD color, int width, int round) {
    if (rc.right <= rc.left || rc.bottom <= rc.top || width <= 0) return;
    // The ring between the outer edge and the inner one.
    Outline ring;
    AddRoundedRect(ring, rc.left, rc.top, rc.right, rc.bottom, round);
    AddRoundedRect(ring, rc.left + width, rc.top + width, rc.right - width, rc.bottom - width,
                   std::max(0, round - width));
    const Paint paint = SolidPaint(color);
    DrawShapes(hdc, rc, [&](const PixelBand& band) { FillOutline(band, ring, FillRule::kEvenOdd, paint); });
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
