// Drawing primitives (render.cpp): colours, top-down DIBs, rounded fills and outlines, and
// the DC pixels that shapes are drawn into.
#pragma once

#include <windows.h>

#include <functional>

#include "scan_converter.h"

namespace DuiLib {

COLORREF ToColorRef(DWORD argb);
// A 32-bit DIB section with the first row at the top.
HBITMAP CreateTopDownDib(int width, int height, void** bits);
// A rectangle with corners of radius `round`, shrunk by `inset` on every side (its corners
// by as much), filled with one colour or a vertical gradient from `top` to `bottom` over rc.
// A control with a border insets its fill by half the border: the border covers the fill's
// edge, and nothing of the fill shows outside it.
void FillShape(HDC hdc, const RECT& rc, DWORD top, DWORD bottom, int round, double inset = 0);
// A border `width` pixels wide just inside rc, its outer corners of radius `round`.
void StrokeShape(HDC hdc, const RECT& rc, DWORD color, int width, int round);
// Calls `draw` with the DC's pixels inside `area` (logical coordinates): the DC's own
// 32-bit DIB where it has one and a rectangular clip (a paint's band), else pixels of their
// own, transparent at first and blended onto the DC afterwards.
void DrawShapes(HDC hdc, const RECT& area, const std::function<void(const PixelBand&)>& draw);

}  // namespace DuiLib
