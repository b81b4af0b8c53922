// gdiplus.dll loaded on first use and started once, for the life of the process: the
// programs need it only to draw images, rounded shapes and gradients.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace DuiLib {

// The flat GDI+ functions the library calls.
#define DUILIB_GDIPLUS_FUNCTIONS(F)                                                                           \
    F(GdipAddPathArc) F(GdipAddPathBezier) F(GdipAddPathEllipse) F(GdipAddPathLine) F(GdipAddPathLine2)       \
    F(GdipAddPathPolygon) F(GdipAddPathRectangle) F(GdipClosePathFigure) F(GdipCreateBitmapFromScan0)         \
    F(GdipCreateFromHDC) F(GdipCreateLineBrushFromRect) F(GdipCreateLineBrushFromRectI) F(GdipCreatePath)     \
    F(GdipCreatePathGradientFromPath) F(GdipCreatePen1) F(GdipCreateSolidFill) F(GdipDeleteBrush)             \
    F(GdipDeleteGraphics) F(GdipDeletePath) F(GdipDeletePen) F(GdipDisposeImage) F(GdipDrawImageRectRect)     \
    F(GdipDrawPath) F(GdipFillPath) F(GdipFlush) F(GdipGetImageGraphicsContext) F(GdipGetPathWorldBounds)     \
    F(GdipSetClipRectI) F(GdipSetInterpolationMode) F(GdipSetPathGradientCenterColor)                                             \
    F(GdipSetPathGradientSurroundColorsWithCount) F(GdipSetPenEndCap) F(GdipSetPenLineJoin)                   \
    F(GdipSetPenStartCap) F(GdipSetPixelOffsetMode) F(GdipSetSmoothingMode) F(GdipStartPathFigure)

struct GdiplusFunctions {
#define DUILIB_GDIPLUS_POINTER(name) decltype(&Gdiplus::DllExports::name) name = nullptr;
    DUILIB_GDIPLUS_FUNCTIONS(DUILIB_GDIPLUS_POINTER)
#undef DUILIB_GDIPLUS_POINTER
};

// Loads gdiplus.dll and starts GDI+ on the first call. Null when the DLL or one of the
// functions is missing or GDI+ does not start: every GDI+ call then counts as failed, and
// the library draws what it can with GDI alone. A failed load is tried once only.
const GdiplusFunctions* LoadedGdiplus();

}  // namespace DuiLib
