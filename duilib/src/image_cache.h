// The skin images of one paint manager (image_cache.cpp); DrawImageFile (render.h) draws them.
#pragma once

namespace DuiLib {

struct PaintManagerState;
struct ImageCache;

// Lets go of the images decoded for a paint that is over; the small parts they gave stay.
void EndImagePaint(PaintManagerState* state);
// Everything the cache holds, at the end of the paint manager.
void FreeImages(PaintManagerState* state);

}  // namespace DuiLib
