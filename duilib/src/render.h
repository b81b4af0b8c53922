// Drawing primitives (render.cpp): colours, top-down DIBs, rounded fills and outlines.
#pragma once

#include <windows.h>

#include "gdiplus_library.h"

namespace DuiLib {

COLORREF ToColorRef(DWORD argb);
// A 32-bit DIB section with the first row at the top.
HBITMAP CreateTopDownDib(int width, int height, void** bits);
void FillShape(HDC hdc, const RECT& rc, DWORD top, DWORD bottom, int round);
void StrokeShape(HDC hdc, const RECT& rc, DWORD color, int width, int round);
// A rectangle with corners of radius r (square below half a pixel) as one figure of `path`.
void AddRoundedRect(const GdiplusFunctions& f, Gdiplus::GpPath* path, float x, float y, float w, float h, float r);

}  // namespace DuiLib
