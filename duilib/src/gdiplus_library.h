// gdiplus.dll loaded on first use and started once, for the life of the process: the
// programs need it only to scale bitmap images (image_cache.cpp).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace DuiLib {

// The flat GDI+ functions the library calls.
#define DUILIB_GDIPLUS_FUNCTIONS(F)                                                                          \
    F(GdipCreateBitmapFromScan0) F(GdipDeleteGraphics) F(GdipDisposeImage) F(GdipDrawImageRectRect)          \
    F(GdipGetImageGraphicsContext) F(GdipSetInterpolationMode) F(GdipSetPixelOffsetMode)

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
