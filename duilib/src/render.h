// Drawing primitives, colours and fonts.
#pragma once

#include <string>

#include "UIlib.h"
#include "gdiplus_library.h"

namespace DuiLib {

class ControlImpl;
struct PaintManagerState;

COLORREF ToColorRef(DWORD argb);
HFONT GetFont(PaintManagerState* state, const std::wstring& face, int size, bool bold);
// A 32-bit DIB section with the first row at the top.
HBITMAP CreateTopDownDib(int width, int height, void** bits);
void FillShape(HDC hdc, const RECT& rc, DWORD top, DWORD bottom, int round);
void StrokeShape(HDC hdc, const RECT& rc, DWORD color, int width, int round);
// A rectangle with corners of radius r (square below half a pixel) as one figure of `path`.
void AddRoundedRect(const GdiplusFunctions& f, Gdiplus::GpPath* path, float x, float y, float w, float h, float r);
// A skin image scaled to rc, drawn only inside the DC's clip (image_cache.cpp).
void DrawImageFile(HDC hdc, PaintManagerState* state, const std::wstring& path, const RECT& rc);
void DrawControlText(HDC hdc, PaintManagerState* state, const ControlImpl& control, const RECT& rc,
                     const std::wstring& text, DWORD color);

// Vector pictures (vector_picture.cpp): skin images written as shapes in an XML file, drawn
// at the size they are shown.
bool IsVectorPicture(const std::wstring& file);
void DrawVectorPicture(HDC hdc, const std::wstring& file, const RECT& rc);

}  // namespace DuiLib
