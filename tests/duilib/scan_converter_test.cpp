// The scan converter on small cases whose coverage is known: each pixel must get the exact
// area of it that the shape covers (255 for a whole pixel, 128 for half, 64 for a quarter),
// with edges on and off pixel boundaries, thin shapes, both fill rules, and shapes reaching
// out of the band. Drawn in opaque black onto transparent pixels, a pixel's alpha is its
// coverage.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "outline.h"
#include "scan_converter.h"

using namespace DuiLib;

namespace {

struct Band {
    std::vector<DWORD> pixels;
    PixelBand view;
    Band(int width, int height, int left = 0, int top = 0) : pixels(static_cast<size_t>(width) * height, 0) {
        view.pixels = pixels.data();
        view.stride = width;
        view.width = width;
        view.height = height;
        view.left = left;
        view.top = top;
    }
    int Alpha(int x, int y) const { return pixels[static_cast<size_t>(y) * view.width + x] >> 24; }
    double Area() const {
        double sum = 0;
        for (DWORD p : pixels) sum += (p >> 24) / 255.0;
        return sum;
    }
};

Outline Rect(double l, double t, double r, double b) {
    Outline o;
    AddRoundedRect(o, l, t, r, b, 0);
    return o;
}

Outline Polygon(std::vector<OutlinePoint> points) {
    Outline o;
    o.contours.push_back(Contour{std::move(points), true});
    return o;
}

Outline Both(Outline a, const Outline& b) {
    a.contours.insert(a.contours.end(), b.contours.begin(), b.contours.end());
    return a;
}

struct KnownCoverage {
    const char* name;
    Outline outline;
    FillRule rule;
    int left, top;  // the band's place; it is 4 x 4 pixels
    std::vector<int> alpha;  // row by row
};

const std::vector<KnownCoverage>& Cases() {
    static const std::vector<KnownCoverage> cases = {
        {"square on pixel edges", Rect(1, 1, 3, 3), FillRule::kNonZero, 0, 0,
         {0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 0, 0, 0}},
        {"square off pixel edges: halves and quarters", Rect(0.5, 0.5, 2.5, 2.5), FillRule::kNonZero, 0, 0,
         {64, 128, 64, 0, 128, 255, 128, 0, 64, 128, 64, 0, 0, 0, 0, 0}},
        {"diagonal through pixel corners halves them", Polygon({{0, 0}, {4, 0}, {0, 4}}), FillRule::kNonZero, 0, 0,
         {255, 255, 255, 128, 255, 255, 128, 0, 255, 128, 0, 0, 128, 0, 0, 0}},
        {"a quarter-pixel sliver upright", Rect(1.25, 0, 1.5, 4), FillRule::kNonZero, 0, 0,
         {0, 64, 0, 0, 0, 64, 0, 0, 0, 64, 0, 0, 0, 64, 0, 0}},
        {"a quarter-pixel sliver across", Rect(0, 2.75, 4, 3), FillRule::kNonZero, 0, 0,
         {0, 0, 0, 0, 0, 0, 0, 0, 64, 64, 64, 64, 0, 0, 0, 0}},
        {"overlapping squares, non-zero: their union", Both(Rect(0, 0, 3, 3), Rect(1, 1, 4, 4)), FillRule::kNonZero,
         0, 0, {255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 255}},
        {"overlapping squares, even-odd: the overlap left out", Both(Rect(0, 0, 3, 3), Rect(1, 1, 4, 4)),
         FillRule::kEvenOdd, 0, 0, {255, 255, 255, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 255, 255}},
        {"a square inside a square, even-odd: a ring", Both(Rect(0, 0, 4, 4), Rect(1, 1, 3, 3)), FillRule::kEvenOdd,
         0, 0, {255, 255, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255}},
        {"a square inside a square, non-zero: all of it", Both(Rect(0, 0, 4, 4), Rect(1, 1, 3, 3)),
         FillRule::kNonZero, 0, 0, {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
        {"reaching out of the band left and above", Rect(-5, -5, 1.5, 2), FillRule::kNonZero, 0, 0,
         {255, 128, 0, 0, 255, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"reaching out of the band right and below", Rect(2.5, 2.5, 10, 10), FillRule::kNonZero, 0, 0,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 128, 0, 0, 128, 255}},
        // x <= y - 2.5: its edge enters the band through the left side inside row 2.
        {"a slanted edge crossing into the band from the left", Polygon({{-2.5, 0}, {1.5, 4}, {-2.5, 4}}),
         FillRule::kNonZero, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0, 223, 32, 0, 0}},
        {"a band away from the origin", Rect(11, 21, 13, 23), FillRule::kNonZero, 10, 20,
         {0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 0, 0, 0}},
        {"a shape wholly outside the band", Rect(5, 0, 9, 4), FillRule::kNonZero, 0, 0, std::vector<int>(16, 0)},
    };
    return cases;
}

TEST(ScanConverterTest, KnownCoverages) {
    for (const KnownCoverage& c : Cases()) {
        SCOPED_TRACE(c.name);
        Band band(4, 4, c.left, c.top);
        FillOutline(band.view, c.outline, c.rule, SolidPaint(0xFF000000));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(band.Alpha(x, y), c.alpha[y * 4 + x]) << "pixel " << x << "," << y;
    }
}

// Shapes with curves cover their true area, wherever they lie on the pixel grid and however
// the band cuts them.
TEST(ScanConverterTest, PaintedAreasAreTrueAreas) {
    const double pi = 3.14159265358979;
    struct Case {
        const char* name;
        std::function<void(Outline&)> build;
        double area;
    } cases[] = {
        {"circle", [](Outline& o) { AddEllipse(o, 16.3, 16.7, 10, 10); }, pi * 100},
        {"small circle", [](Outline& o) { AddEllipse(o, 5.5, 6.25, 2.2, 2.2); }, pi * 2.2 * 2.2},
        {"ellipse", [](Outline& o) { AddEllipse(o, 20, 12.4, 17.5, 6.1); }, pi * 17.5 * 6.1},
        {"rounded rectangle", [](Outline& o) { AddRoundedRect(o, 2.3, 3.6, 30.1, 20.2, 5); },
         27.8 * 16.6 - (4 - pi) * 25},
        // A square's outline drawn with a pen 2 wide: round outer corners of radius 1.
        {"stroked square", [](Outline& o) { AddStroke(o, Rect(4, 4, 12, 12), 2); }, 100 - (4 - pi) - 36},
        {"stroked line with round caps", [](Outline& o) {
             Outline line;
             line.contours.push_back(Contour{{{2, 5.5}, {10, 5.5}}, false});
             AddStroke(o, line, 2);
         }, 16 + pi},
        // The same circle stroked: the ring between radius 9 and 11.
        {"stroked circle", [](Outline& o) {
             Outline circle;
             AddEllipse(circle, 16.3, 16.7, 10, 10);
             AddStroke(o, circle, 2);
         }, pi * (121 - 81)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outline o;
        c.build(o);
        Band whole(40, 40);
        FillOutline(whole.view, o, FillRule::kNonZero, SolidPaint(0xFF000000));
        EXPECT_NEAR(whole.Area(), c.area, 0.002 * c.area + 0.05);
        // Cut into bands of 3 rows: the same pixels.
        for (int top = 0; top < 40; top += 3) {
            Band band(40, 3, 0, top);
            FillOutline(band.view, o, FillRule::kNonZero, SolidPaint(0xFF000000));
            for (int y = 0; y < 3 && top + y < 40; ++y)
                for (int x = 0; x < 40; ++x) ASSERT_EQ(band.Alpha(x, y), whole.Alpha(x, top + y)) << x << "," << top + y;
        }
    }
}

TEST(ScanConverterTest, ACrescentIsTheDiscLessTheCut) {
    // Radius 8, cut by a circle of radius 8 whose centre lies 8 away: the disc less a lens
    // of area 2 r^2 (pi/3 - sqrt(3)/4 * 2 / 2)... computed as the disc less the lens.
    const double r = 8, d = 8, pi = 3.14159265358979;
    const double lens = 2 * r * r * std::acos(d / (2 * r)) - d / 2 * std::sqrt(4 * r * r - d * d);
    Outline o;
    AddCrescent(o, 12, 12, r, d, 0, r);
    Band band(30, 30);
    FillOutline(band.view, o, FillRule::kNonZero, SolidPaint(0xFF000000));
    EXPECT_NEAR(band.Area(), pi * r * r - lens, 0.01 * (pi * r * r - lens));
    EXPECT_EQ(band.Alpha(5, 12), 255);   // the far side of the disc
    EXPECT_EQ(band.Alpha(17, 12), 0);    // cut away
}

TEST(ScanConverterTest, PaintsBlendOverWhatIsThere) {
    // Half an opaque red pixel over opaque white: half of each.
    Band band(4, 1);
    std::fill(band.pixels.begin(), band.pixels.end(), 0xFFFFFFFFu);
    FillOutline(band.view, Rect(0, 0, 1.5, 1), FillRule::kNonZero, SolidPaint(0xFFFF0000));
    EXPECT_EQ(band.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(band.pixels[1], 0xFFFF7F7Fu);
    EXPECT_EQ(band.pixels[2], 0xFFFFFFFFu);

    // A translucent colour is premultiplied: 50 % white on transparent.
    Band clear(2, 1);
    FillOutline(clear.view, Rect(0, 0, 2, 1), FillRule::kNonZero, SolidPaint(0x80FFFFFF));
    EXPECT_EQ(clear.pixels[0], 0x80808080u);

    // A vertical gradient gives each row the colour at its middle.
    Band rows(1, 4);
    FillOutline(rows.view, Rect(0, 0, 1, 4), FillRule::kNonZero, VerticalPaint(0xFF000000, 0xFFFFFFFF, 0, 4));
    const DWORD expected[4] = {0xFF202020, 0xFF606060, 0xFF9F9F9F, 0xFFDFDFDF};
    for (int y = 0; y < 4; ++y) EXPECT_EQ(rows.pixels[y], expected[y]) << "row " << y;

    // A glow fades from its colour in the middle to nothing at its radius.
    Band glow(20, 20);
    Outline disc;
    AddEllipse(disc, 10, 10, 10, 10);
    FillOutline(glow.view, disc, FillRule::kNonZero, RadialPaint(0xFFFFFFFF, 10, 10, 10));
    EXPECT_GE(glow.Alpha(9, 9), 230);
    EXPECT_LT(glow.Alpha(0, 9), 20);
    EXPECT_GT(glow.Alpha(5, 9), glow.Alpha(2, 9));

    // Crisp: all or nothing at half coverage.
    Band crisp(4, 1);
    Paint paint = SolidPaint(0xFF000000);
    paint.crisp = true;
    FillOutline(crisp.view, Rect(0.5, 0, 2.75, 1), FillRule::kNonZero, paint);
    EXPECT_EQ(crisp.Alpha(0, 0), 255);
    EXPECT_EQ(crisp.Alpha(1, 0), 255);
    EXPECT_EQ(crisp.Alpha(2, 0), 255);
    EXPECT_EQ(crisp.Alpha(3, 0), 0);
}

}  // namespace
