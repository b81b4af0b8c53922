// Whether GDI+ smooths edges itself. Some systems' GDI+ (Wine's among them) fills shapes
// with hard edges whatever the smoothing mode; where it smooths, drawing the pictures
// larger and averaging them down would cost four to nine times the drawing for nothing.
// Which one this is, is found out by drawing, never by asking which system it is.
#include "edge_smoothing.h"

#include "UIlib.h"
#include "gdiplus_library.h"

#include <vector>

namespace DuiLib {

using namespace Gdiplus;

namespace {

// A triangle whose long side is a diagonal, filled white with SmoothingModeAntiAlias into a
// small transparent bitmap: a GDI+ that smooths leaves pixels along the diagonal partly
// covered, neither transparent nor opaque.
bool DrawnDiagonalIsSmooth() {
    const GdiplusFunctions* f = LoadedGdiplus();
    if (!f) return false;
    constexpr int kSize = 16;
    std::vector<DWORD> pixels(kSize * kSize, 0);
    GpBitmap* bitmap = nullptr;
    GpGraphics* g = nullptr;
    GpPath* path = nullptr;
    GpSolidFill* brush = nullptr;
    if (f->GdipCreateBitmapFromScan0(kSize, kSize, kSize * 4, PixelFormat32bppPARGB,
                                     reinterpret_cast<BYTE*>(pixels.data()), &bitmap) == Ok &&
        f->GdipGetImageGraphicsContext(bitmap, &g) == Ok && f->GdipCreatePath(FillModeWinding, &path) == Ok &&
        f->GdipCreateSolidFill(0xFFFFFFFF, &brush) == Ok) {
        const GpPointF corners[3] = {{0, 0}, {kSize, 0}, {0, kSize}};
        f->GdipAddPathPolygon(path, corners, 3);
        f->GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
        f->GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
        f->GdipFillPath(g, brush, path);
        f->GdipFlush(g, FlushIntentionSync);
    }
    if (brush) f->GdipDeleteBrush(brush);
    if (path) f->GdipDeletePath(path);
    if (g) f->GdipDeleteGraphics(g);
    if (bitmap) f->GdipDisposeImage(bitmap);
    int partly = 0;
    for (DWORD p : pixels) {
        const DWORD alpha = p >> 24;
        partly += alpha > 0 && alpha < 0xFF;
    }
    // The diagonal crosses every row: most of them must show it smoothed.
    return partly >= kSize / 2;
}

bool (*g_query)() = DrawnDiagonalIsSmooth;
int g_state = -1;  // not asked yet

}  // namespace

void CPaintManagerUI::SetEdgeSmoothingQuery(bool (*query)()) {
    g_query = query ? query : DrawnDiagonalIsSmooth;
    g_state = -1;
}

bool GdiplusSmoothsEdges() {
    if (g_state < 0) g_state = g_query() ? 1 : 0;
    return g_state == 1;
}

}  // namespace DuiLib
