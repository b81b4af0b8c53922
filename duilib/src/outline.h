// Outlines (outline.cpp): the shapes the library draws, as closed polygons in pixel
// coordinates for the scan converter. Curves are flattened until no point of a chord lies
// more than kFlatness from the true curve, so that flattening changes no pixel's coverage
// by more than a fraction of a level.
#pragma once

#include <vector>

namespace DuiLib {

struct OutlinePoint {
    double x, y;
};

struct Contour {
    std::vector<OutlinePoint> points;
    bool closed = true;  // an open one (a line) is closed only when filled
};

struct Outline {
    std::vector<Contour> contours;
};

struct OutlineBounds {
    double left, top, right, bottom;
};

constexpr double kFlatness = 1.0 / 64;

// False for an outline without points.
bool BoundsOf(const Outline& outline, OutlineBounds* bounds);

// A rectangle with corners of `radius` (0: square corners), clipped to half the shorter side.
void AddRoundedRect(Outline& out, double left, double top, double right, double bottom, double radius);
void AddEllipse(Outline& out, double cx, double cy, double rx, double ry);
// The part of circle (cx, cy, r) that circle (cx + dx, cy + dy, cutR) leaves uncovered.
void AddCrescent(Outline& out, double cx, double cy, double r, double dx, double dy, double cutR);
// A cubic Bezier from the last point of `contour` through two control points to (x3, y3).
void AddCubic(Contour& contour, double x1, double y1, double x2, double y2, double x3, double y3);
// The area a pen of `width` with round joins and round caps covers along every contour of
// `path`: closed contours give two contours each (outside and inside, opposite ways round),
// open ones one each. Filled with the non-zero rule.
void AddStroke(Outline& out, const Outline& path, double width);

}  // namespace DuiLib
