// Painting a window: the one routine behind WM_PAINT and WM_PRINTCLIENT. A window's update
// is drawn off screen band by band into a kept back buffer, or straight into the window's DC
// when no buffer can be made (no memory for it); a memory DC is off screen already.
#include "paint_manager_state.h"

#include <algorithm>

#include "control_impl.h"
#include "high_contrast.h"
#include "image_cache.h"
#include "render.h"

namespace DuiLib {

void PaintBuffer::Release() {
    if (dc) {
        SelectObject(dc, oldBitmap);
        DeleteDC(dc);
    }
    if (bitmap) DeleteObject(bitmap);
    dc = nullptr;
    bitmap = nullptr;
    oldBitmap = nullptr;
    width = rows = 0;
}

bool MakePaintBuffer(PaintBuffer& buffer, HDC hdc, int width, int rows) {
    void* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDib(width, rows, &bits);
    HDC dc = bitmap ? CreateCompatibleDC(hdc) : nullptr;
    if (!dc) {
        if (bitmap) DeleteObject(bitmap);
        return false;
    }
    buffer.Release();
    buffer.dc = dc;
    buffer.bitmap = bitmap;
    buffer.oldBitmap = SelectObject(dc, bitmap);
    buffer.width = width;
    buffer.rows = rows;
    return true;
}

void PaintLayers(PaintManagerState* s, HDC hdc, const RECT& area) {
    FillRect(hdc, &area, BackgroundBrush());
    PaintBackdrops(s, hdc, area);
    if (s->root) ControlImpl::Of(s->root)->Paint(hdc, area);
}

namespace {

// Pixels of one band of a window's paint: 512 KB of back buffer whatever the screen, instead
// of one as large as the update (a whole 3840x2160 screen is 32 MB).
constexpr int kPaintBandPixels = 128 * 1024;

// The kept buffer when it takes the area in as few bands as one of the area's own size
// would; otherwise one of the area's width and height, at most a band's rows. A countdown's
// update then takes one band of its own size: GDI+ under Wine works on the whole bitmap of
// the DC, so a buffer as wide as the screen made a small update cost several times more.
// Null when none can be made.
PaintBuffer* BufferFor(PaintManagerState* s, HDC hdc, int width, int height) {
    PaintBuffer& b = s->paintBuffer;
    const int rows = std::min(height, std::max(1, kPaintBandPixels / width));
    if (b.dc && width <= b.width && rows <= b.rows) return &b;
    return MakePaintBuffer(b, hdc, width, rows) ? &b : nullptr;
}

// Drawn off screen first, band by band, so that a ticking countdown never flickers.
void PaintInBands(PaintManagerState* s, HDC hdc, const RECT& area, PaintBuffer& buffer) {
    const int width = area.right - area.left;
    for (int top = area.top; top < area.bottom; top += buffer.rows) {
        const RECT band{area.left, top, area.right, std::min<LONG>(area.bottom, top + buffer.rows)};
        const int rows = band.bottom - band.top;
        // Clipped to the band: the kept buffer may be larger, and GDI+ computes fills and
        // images only inside the clip.
        HRGN clip = CreateRectRgn(0, 0, width, rows);
        SelectClipRgn(buffer.dc, clip);
        DeleteObject(clip);
        SetViewportOrgEx(buffer.dc, -band.left, -band.top, nullptr);
        PaintLayers(s, buffer.dc, band);
        SetViewportOrgEx(buffer.dc, 0, 0, nullptr);
        BitBlt(hdc, band.left, band.top, width, rows, buffer.dc, 0, 0, SRCCOPY);
    }
    SelectClipRgn(buffer.dc, nullptr);
}

void PaintStraight(PaintManagerState* s, HDC hdc, const RECT& area) {
    const int saved = SaveDC(hdc);
    IntersectClipRect(hdc, area.left, area.top, area.right, area.bottom);
    PaintLayers(s, hdc, area);
    RestoreDC(hdc, saved);
}

}  // namespace

void PaintArea(PaintManagerState* s, HDC hdc, const RECT& area) {
    const int width = area.right - area.left;
    if (width <= 0 || area.bottom <= area.top) return;
    PaintBuffer* buffer =
        GetObjectType(hdc) == OBJ_MEMDC ? nullptr : BufferFor(s, hdc, width, area.bottom - area.top);
    if (buffer) PaintInBands(s, hdc, area, *buffer);
    else PaintStraight(s, hdc, area);
    EndImagePaint(s);
}

void PaintWindow(PaintManagerState* s) {
    // The update as the region it is, not its bounding rectangle: two ticking labels far
    // apart are two small rectangles.
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    if (update && GetUpdateRgn(s->hwnd, update, FALSE) == ERROR) {
        DeleteObject(update);
        update = nullptr;
    }
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(s->hwnd, &ps);
    if (hdc && !PaintTextChange(s, hdc, update)) PaintArea(s, hdc, ps.rcPaint);
    EndPaint(s->hwnd, &ps);
    if (update) DeleteObject(update);
}

void PrintClient(PaintManagerState* s, HDC hdc) {
    RECT client{};
    GetClientRect(s->hwnd, &client);
    PaintArea(s, hdc, client);
}

}  // namespace DuiLib
