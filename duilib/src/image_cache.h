// The skin images of one paint manager (image_cache.cpp).
#pragma once

#include <windows.h>

#include <string>

namespace DuiLib {

struct PaintManagerState;
struct ImageCache;

// A skin image (a file, or a vector picture) scaled to rc, drawn only inside the DC's clip.
void DrawImageFile(HDC hdc, PaintManagerState* state, const std::wstring& path, const RECT& rc);
// A drawn picture (images/*.xml) as one colour's silhouette at rc (high contrast); other
// images draw nothing.
void DrawPictureInOneColour(HDC hdc, const std::wstring& path, const RECT& rc, DWORD colour);
// Lets go of the images decoded for a paint that is over; the small parts they gave stay.
void EndImagePaint(PaintManagerState* state);
// Everything the cache holds, at the end of the paint manager.
void FreeImages(PaintManagerState* state);

}  // namespace DuiLib
