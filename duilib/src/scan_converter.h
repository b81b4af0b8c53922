// The scan converter (scan_converter.cpp): the exact area of each pixel that an outline
// covers, found from its edges as font rasterisers do, and painted with that coverage into
// premultiplied 32-bit pixels. Drawn once at the size shown: nothing is drawn larger and
// averaged down.
#pragma once

#include <windows.h>

#include "outline.h"

namespace DuiLib {

// Premultiplied 0xAARRGGBB pixels to draw into: `width` x `height` of them, each row
// `stride` pixels after the one above it (negative for a bottom-up bitmap). Pixel (0, 0)
// lies at (left, top) in the outlines' coordinates.
struct PixelBand {
    DWORD* pixels = nullptr;
    int stride = 0;
    int width = 0, height = 0;
    int left = 0, top = 0;
};

enum class FillRule { kNonZero, kEvenOdd };

// What a shape is filled with. Colours are 0xAARRGGBB, not premultiplied.
struct Paint {
    enum class Kind { kSolid, kVertical, kRadial };
    Kind kind = Kind::kSolid;
    DWORD colour = 0;   // the one colour, the top one, or the centre's
    DWORD colour2 = 0;  // a vertical gradient's bottom colour
    double from = 0, to = 0;  // vertical: the rows (pixel edges) where the two colours lie
    double cx = 0, cy = 0, radius = 0;  // radial: fades to transparent at `radius`
    bool crisp = false;  // a pixel is painted whole when at least half covered, else not at all
};

Paint SolidPaint(DWORD colour);
Paint VerticalPaint(DWORD top, DWORD bottom, double from, double to);
Paint RadialPaint(DWORD centre, double cx, double cy, double radius);

// Paints `outline`, each contour closed, where `rule` says it is inside, blended over the
// band's pixels (source over). Only the rows and columns the outline reaches are touched.
void FillOutline(const PixelBand& band, const Outline& outline, FillRule rule, const Paint& paint);

}  // namespace DuiLib
