// Coverage by signed areas. Every edge is cut at pixel rows and columns; each piece adds to
// the cell it crosses the area of that cell lying to its right (times the piece's height,
// signed by its direction) and the rest of its height to the next cell. Summed along a row,
// the cells give each pixel the exact area of it inside the outline (winding-weighted), to
// which the fill rule is applied. Points are fixed-point (1/256 pixel) and the sums are
// integers: the same outline gives the same pixels on every system.
#include "scan_converter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace DuiLib {

namespace {

constexpr int kShift = 8;
constexpr int64_t kOne = 1 << kShift;   // a pixel in fixed point
constexpr int kFull = 2 * kOne * kOne;  // a whole pixel's sum: its height times twice its width

// The edges' sums, one row of cells per pixel row of the area being filled; two cells more
// than the area is wide, for pieces on or beyond its right edge. Kept between fills (the
// sweep leaves every cell it read at zero), as the band's shapes come one after another.
struct Cells {
    int width = 0, rows = 0;
    std::vector<int> sums;
    std::vector<int> first, last;  // per row: the cells touched

    void Reset(int w, int h) {
        width = w;
        rows = h;
        const size_t size = static_cast<size_t>(w + 2) * h;
        if (sums.size() < size) sums.assign(size, 0);
        first.assign(h, INT_MAX);
        last.assign(h, -1);
    }
    void Add(int row, int x, int value) {
        sums[static_cast<size_t>(row) * (width + 2) + x] += value;
        first[row] = std::min(first[row], x);
        last[row] = std::max(last[row], x);
    }
};

int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The piece of an edge inside one pixel row, from (x0, y0) to (x1, y1), y within the row
// (0..kOne) and `sign` its direction.
void AddRowPiece(Cells& cells, int row, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int sign) {
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int64_t right = static_cast<int64_t>(cells.width) << kShift;
    auto yAt = [&](int64_t x) { return x1 == x0 ? y0 : y0 + FloorDiv((y1 - y0) * (x - x0), x1 - x0); };
    if (x1 <= 0) {  // wholly left of the area: it covers the whole row to its right
        cells.Add(row, 0, sign * static_cast<int>(std::llabs(y1 - y0)) * 2 * kOne);
        return;
    }
    if (x0 >= right) return;  // wholly right of it: covers nothing inside
    if (x0 < 0) {
        const int64_t y = yAt(0);
        cells.Add(row, 0, sign * static_cast<int>(std::llabs(y - y0)) * 2 * kOne);
        x0 = 0;
        y0 = y;
    }
    if (x1 > right) {
        y1 = yAt(right);
        x1 = right;
    }
    int64_t x = x0, y = y0;
    for (int64_t column = x0 >> kShift; x < x1 || (x == x0 && x0 == x1); ++column) {
        const int64_t edge = (column + 1) << kShift;
        const int64_t nx = std::min(edge, x1), ny = nx == x1 ? y1 : yAt(nx);
        const int64_t dy = std::llabs(ny - y);
        const int64_t inside = (x - (column << kShift)) + (nx - (column << kShift));  // twice the mean x in the cell
        cells.Add(row, static_cast<int>(column), sign * static_cast<int>(dy * (2 * kOne - inside)));
        cells.Add(row, static_cast<int>(column) + 1, sign * static_cast<int>(dy * inside));
        if (nx == x) break;  // a vertical piece
        x = nx;
        y = ny;
    }
}

void AddEdge(Cells& cells, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    if (y0 == y1) return;
    int sign = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        sign = -1;
    }
    const int64_t top = std::max<int64_t>(y0, 0), bottom = std::min<int64_t>(y1, int64_t(cells.rows) << kShift);
    if (top >= bottom) return;
    // x where the edge crosses a row boundary, from the edge's own ends: neighbouring rows
    // agree on it exactly.
    auto xAt = [&](int64_t y) { return y == y0 ? x0 : y == y1 ? x1 : x0 + FloorDiv((x1 - x0) * (y - y0), y1 - y0); };
    for (int64_t row = top >> kShift; (row << kShift) < bottom; ++row) {
        const int64_t ya = std::max(top, row << kShift), yb = std::min(bottom, (row + 1) << kShift);
        AddRowPiece(cells, static_cast<int>(row), xAt(ya), ya - (row << kShift), xAt(yb), yb - (row << kShift),
                    sign);
    }
}

int Coverage(int sum, FillRule rule) {  // 0..255
    int64_t a = std::llabs(static_cast<int64_t>(sum));
    if (rule == FillRule::kEvenOdd) {
        a %= 2 * kFull;
        if (a > kFull) a = 2 * kFull - a;
    } else if (a > kFull) {
        a = kFull;
    }
    return static_cast<int>((a * 255 + kFull / 2) / kFull);
}

// a * b / 255, rounded.
inline DWORD Mul(DWORD a, DWORD b) {
    const DWORD t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Each channel of a premultiplied pixel times k / 255.
inline DWORD Scaled(DWORD p, DWORD k) {
    return Mul(p >> 24, k) << 24 | Mul((p >> 16) & 0xFF, k) << 16 | Mul((p >> 8) & 0xFF, k) << 8 | Mul(p & 0xFF, k);
}

inline DWORD Premultiplied(DWORD argb) {
    const DWORD a = argb >> 24;
    return a << 24 | (Scaled(argb, a) & 0xFFFFFF);
}

// Source `colour` (premultiplied) at `coverage` over `dst`. No channel can carry into the
// next: a premultiplied channel is at most its alpha.
inline DWORD Over(DWORD dst, DWORD colour, int coverage) {
    if (coverage != 255) colour = Scaled(colour, coverage);
    const DWORD keep = 255 - (colour >> 24);
    return keep == 0 ? colour : colour + Scaled(dst, keep);
}

DWORD Mix(DWORD a, DWORD b, double t) {  // a to b, t from 0 to 1, each channel rounded
    DWORD out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= static_cast<DWORD>(std::floor(ca + (cb - ca) * t + 0.5)) << shift;
    }
    return out;
}

// Paints runs of pixels of one coverage with `paint`.
class Painter {
public:
    Painter(const PixelBand& band, const Paint& paint) : band_(band), paint_(paint) {
        solid_ = Premultiplied(paint.colour);
    }
    void StartRow(int y) {
        row_ = band_.pixels + static_cast<ptrdiff_t>(y) * band_.stride;
        centreY_ = band_.top + y + 0.5;
        if (paint_.kind == Paint::Kind::kVertical) {
            const double span = paint_.to - paint_.from;
            const double t = span > 0 ? std::clamp((centreY_ - paint_.from) / span, 0.0, 1.0) : 0.0;
            solid_ = Premultiplied(Mix(paint_.colour, paint_.colour2, t));
        }
    }
    void Run(int x0, int x1, int coverage) {
        if (paint_.crisp) coverage = coverage >= 128 ? 255 : 0;
        if (coverage == 0 || x1 <= x0) return;
        if (paint_.kind == Paint::Kind::kRadial) {
            for (int x = x0; x < x1; ++x) row_[x] = Over(row_[x], RadialAt(x), coverage);
        } else if (coverage == 255 && (solid_ >> 24) == 255) {
            std::fill(row_ + x0, row_ + x1, solid_);
        } else {
            for (int x = x0; x < x1; ++x) row_[x] = Over(row_[x], solid_, coverage);
        }
    }

private:
    DWORD RadialAt(int x) const {
        const double dx = band_.left + x + 0.5 - paint_.cx, dy = centreY_ - paint_.cy;
        const double t = paint_.radius > 0 ? 1 - std::sqrt(dx * dx + dy * dy) / paint_.radius : 0;
        if (t <= 0) return 0;
        const DWORD alpha = static_cast<DWORD>(std::floor((paint_.colour >> 24) * t + 0.5));
        return Premultiplied(alpha << 24 | (paint_.colour & 0xFFFFFF));
    }

    const PixelBand& band_;
    const Paint& paint_;
    DWORD solid_ = 0;
    DWORD* row_ = nullptr;
    double centreY_ = 0;
};

}  // namespace

Paint SolidPaint(DWORD colour) {
    Paint p;
    p.colour = colour;
    return p;
}

Paint VerticalPaint(DWORD top, DWORD bottom, double from, double to) {
    Paint p;
    p.kind = top == bottom ? Paint::Kind::kSolid : Paint::Kind::kVertical;
    p.colour = top;
    p.colour2 = bottom;
    p.from = from;
    p.to = to;
    return p;
}

Paint RadialPaint(DWORD centre, double cx, double cy, double radius) {
    Paint p;
    p.kind = Paint::Kind::kRadial;
    p.colour = centre;
    p.cx = cx;
    p.cy = cy;
    p.radius = radius;
    return p;
}

void FillOutline(const PixelBand& band, const Outline& outline, FillRule rule, const Paint& paint) {
    OutlineBounds b{};
    if (!band.pixels || !BoundsOf(outline, &b)) return;
    // The area: the band's pixels that the outline's bounds reach.
    const double left = b.left - band.left, top = b.top - band.top;
    const double right = b.right - band.left, bottom = b.bottom - band.top;
    const int x0 = static_cast<int>(std::clamp(std::floor(left), 0.0, double(band.width)));
    const int x1 = static_cast<int>(std::clamp(std::ceil(right), 0.0, double(band.width)));
    const int y0 = static_cast<int>(std::clamp(std::floor(top), 0.0, double(band.height)));
    const int y1 = static_cast<int>(std::clamp(std::ceil(bottom), 0.0, double(band.height)));
    if (x0 >= x1 || y0 >= y1) return;
    static Cells cells;
    cells.Reset(x1 - x0, y1 - y0);
    const double originX = band.left + x0, originY = band.top + y0;
    auto fixed = [](double v) { return static_cast<int64_t>(std::floor(v * kOne + 0.5)); };
    for (const Contour& c : outline.contours) {
        const size_t n = c.points.size();
        if (n < 2) continue;
        for (size_t i = 0; i < n; ++i) {
            const OutlinePoint& p = c.points[i];
            const OutlinePoint& q = c.points[(i + 1) % n];
            AddEdge(cells, fixed(p.x - originX), fixed(p.y - originY), fixed(q.x - originX), fixed(q.y - originY));
        }
    }
    Painter painter(band, paint);
    const int width = cells.width;
    for (int row = 0; row < cells.rows; ++row) {
        if (cells.last[row] < 0) continue;
        int* sums = &cells.sums[static_cast<size_t>(row) * (width + 2)];
        painter.StartRow(y0 + row);
        int sum = 0, runStart = cells.first[row], runCoverage = 0;
        const int lastCell = cells.last[row];
        for (int x = cells.first[row]; x <= lastCell; ++x) {
            if (sums[x] == 0) continue;  // the coverage changes only where an edge passes
            sum += sums[x];
            sums[x] = 0;
            if (x >= width) continue;
            const int coverage = Coverage(sum, rule);
            if (coverage != runCoverage) {
                painter.Run(x0 + runStart, x0 + x, runCoverage);
                runStart = x;
                runCoverage = coverage;
            }
        }
        // Past the last edge the coverage stays as it is to the area's end.
        painter.Run(x0 + runStart, x0 + width, runStart < width ? runCoverage : 0);
    }
}

}  // namespace DuiLib
