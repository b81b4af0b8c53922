// Vector pictures (vector_picture.cpp): skin images written as shapes in an XML file, drawn
// at the size they are shown.
#pragma once

#include <windows.h>

#include <string>

namespace DuiLib {

bool IsVectorPicture(const std::wstring& file);
void DrawVectorPicture(HDC hdc, const std::wstring& file, const RECT& rc);
// The picture's shapes as a silhouette in `colour` (0xAARRGGBB) and nothing else: high
// contrast keeps a picture's meaning in the system's colours.
void DrawVectorPictureInOneColour(HDC hdc, const std::wstring& file, const RECT& rc, DWORD colour);

}  // namespace DuiLib
