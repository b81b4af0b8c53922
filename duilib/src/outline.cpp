// Shapes as polygons. Only square roots and the four operations are used, never the C
// library's sines and cosines (which are not the same on every system): arcs are split in
// half by normalising the sum of their end directions, so a shape has the same points
// wherever it is drawn.
#include "outline.h"

#include <algorithm>
#include <cmath>

namespace DuiLib {

namespace {

constexpr int kMaxArcDepth = 16;

OutlinePoint Plus(OutlinePoint a, OutlinePoint b) { return {a.x + b.x, a.y + b.y}; }
OutlinePoint Minus(OutlinePoint a, OutlinePoint b) { return {a.x - b.x, a.y - b.y}; }
OutlinePoint Times(OutlinePoint a, double k) { return {a.x * k, a.y * k}; }
double Dot(OutlinePoint a, OutlinePoint b) { return a.x * b.x + a.y * b.y; }
double Cross(OutlinePoint a, OutlinePoint b) { return a.x * b.y - a.y * b.x; }
double Length(OutlinePoint a) { return std::sqrt(Dot(a, a)); }
OutlinePoint Unit(OutlinePoint a) { return Times(a, 1 / Length(a)); }
// A quarter turn clockwise on the screen (y grows downwards).
OutlinePoint Normal(OutlinePoint d) { return {-d.y, d.x}; }

// The arc of the ellipse (centre, rx, ry) from direction `from` to direction `to` (unit
// vectors less than half a turn apart), its points after `from` appended to `points`.
void AppendArc(std::vector<OutlinePoint>& points, OutlinePoint centre, double rx, double ry, OutlinePoint from,
               OutlinePoint to, int depth = 0) {
    const OutlinePoint sum = Plus(from, to);
    const double length = Length(sum);
    // The chord's distance from the arc is r (1 - cos(angle / 2)), and |from + to| is
    // 2 cos(angle / 2).
    if (depth >= kMaxArcDepth || length <= 0 || std::max(rx, ry) * (1 - length / 2) <= kFlatness) {
        // Chords cut a little off the curve; the point moves out by 2/3 of that distance so
        // that the polygon's area is the curve's (r' = r sqrt(angle / sin angle)).
        const double out = 1 + (1 - length / 2) * 2 / 3;
        points.push_back({centre.x + rx * to.x * out, centre.y + ry * to.y * out});
        return;
    }
    const OutlinePoint mid = Times(sum, 1 / length);
    AppendArc(points, centre, rx, ry, from, mid, depth + 1);
    AppendArc(points, centre, rx, ry, mid, to, depth + 1);
}

// The arc from `from` through `via` to `to`, `via` halfway along it.
void AppendArcThrough(std::vector<OutlinePoint>& points, OutlinePoint centre, double r, OutlinePoint from,
                      OutlinePoint via, OutlinePoint to) {
    AppendArc(points, centre, r, r, from, via);
    AppendArc(points, centre, r, r, via, to);
}

// The pen's edge on one side (the Normal side) of `p`, joins included, appended to `out`.
void AppendStrokeSide(std::vector<OutlinePoint>& out, const std::vector<OutlinePoint>& p, bool closed, double h) {
    const size_t n = p.size(), segments = closed ? n : n - 1;
    std::vector<OutlinePoint> dir(segments);
    std::vector<double> len(segments);
    for (size_t i = 0; i < segments; ++i) {
        const OutlinePoint d = Minus(p[(i + 1) % n], p[i]);
        len[i] = Length(d);
        dir[i] = Times(d, 1 / len[i]);
    }
    if (!closed) out.push_back(Plus(p[0], Times(Normal(dir[0]), h)));
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
        const size_t in = (i + segments - 1) % segments, outSeg = i % segments;
        const OutlinePoint v = p[i], dIn = dir[in], dOut = dir[outSeg];
        const OutlinePoint nIn = Normal(dIn), nOut = Normal(dOut);
        const OutlinePoint a = Plus(v, Times(nIn, h)), b = Plus(v, Times(nOut, h));
        if (Dot(dOut, nIn) > 0) {
            // The inside of the turn: where the two edges cross when both reach that far,
            // else through the point itself (the loops this leaves are filled anyway).
            const double denom = 1 + Dot(nIn, nOut);
            const double back = denom > 1e-12 ? h * std::fabs(Cross(nIn, nOut)) / denom : 0;
            if (denom > 1e-12 && back <= std::min(len[in], len[outSeg])) {
                out.push_back(Plus(v, Times(Plus(nIn, nOut), h / denom)));
            } else {
                out.push_back(a);
                out.push_back(v);
                out.push_back(b);
            }
        } else {
            out.push_back(a);  // the outside: a round join
            if (Dot(nIn, nOut) > -1 + 1e-9) AppendArc(out, v, h, h, nIn, nOut);
            else AppendArcThrough(out, v, h, nIn, dIn, nOut);
        }
    }
    if (!closed) out.push_back(Plus(p[n - 1], Times(Normal(dir[segments - 1]), h)));
}

// A round cap at the end of `p`, from its Normal side to the other.
void AppendCap(std::vector<OutlinePoint>& out, const std::vector<OutlinePoint>& p, double h) {
    const size_t n = p.size();
    const OutlinePoint d = Unit(Minus(p[n - 1], p[n - 2])), normal = Normal(d);
    AppendArcThrough(out, p[n - 1], h, normal, d, Times(normal, -1));
}

}  // namespace

bool BoundsOf(const Outline& outline, OutlineBounds* b) {
    bool any = false;
    for (const Contour& c : outline.contours) {
        for (const OutlinePoint& p : c.points) {
            if (!any) *b = {p.x, p.y, p.x, p.y};
            any = true;
            b->left = std::min(b->left, p.x);
            b->top = std::min(b->top, p.y);
            b->right = std::max(b->right, p.x);
            b->bottom = std::max(b->bottom, p.y);
        }
    }
    return any;
}

void AddRoundedRect(Outline& out, double left, double top, double right, double bottom, double radius) {
    if (right <= left || bottom <= top) return;
    const double r = std::clamp(radius, 0.0, std::min(right - left, bottom - top) / 2);
    Contour c;
    auto& p = c.points;
    if (r <= 0) {
        p = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    } else {
        const OutlinePoint up{0, -1}, rightward{1, 0}, down{0, 1}, leftward{-1, 0};
        p.push_back({left + r, top});
        p.push_back({right - r, top});
        AppendArc(p, {right - r, top + r}, r, r, up, rightward);
        p.push_back({right, bottom - r});
        AppendArc(p, {right - r, bottom - r}, r, r, rightward, down);
        p.push_back({left + r, bottom});
        AppendArc(p, {left + r, bottom - r}, r, r, down, leftward);
        p.push_back({left, top + r});
        AppendArc(p, {left + r, top + r}, r, r, leftward, up);
    }
    out.contours.push_back(std::move(c));
}

void AddEllipse(Outline& out, double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return;
    Contour c;
    const OutlinePoint quarters[5] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int i = 0; i < 4; ++i) AppendArc(c.points, {cx, cy}, rx, ry, quarters[i], quarters[i + 1]);
    out.contours.push_back(std::move(c));
}

void AddCrescent(Outline& out, double cx, double cy, double r, double dx, double dy, double cutR) {
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d <= 0 || d >= r + cutR || d + r <= cutR || d + cutR <= r) {
        if (d + r > cutR) AddEllipse(out, cx, cy, r, r);  // nothing cut away, or a hole: the disc
        return;
    }
    // The circles cross at P and Q, `along` from the first centre towards the second.
    const OutlinePoint centre{cx, cy}, cut{cx + dx, cy + dy}, towards{dx / d, dy / d};
    const double along = (r * r - cutR * cutR + d * d) / (2 * d);
    const double half = std::sqrt(std::max(0.0, r * r - along * along));
    const OutlinePoint base = Plus(centre, Times(towards, along)), side = Times(Normal(towards), half);
    const OutlinePoint p = Plus(base, side), q = Minus(base, side), away = Times(towards, -1);
    Contour c;
    c.points.push_back(p);
    // Round the far side of the circle, then back along the cut, which bulges the same way.
    AppendArcThrough(c.points, centre, r, Times(Minus(p, centre), 1 / r), away, Times(Minus(q, centre), 1 / r));
    AppendArcThrough(c.points, cut, cutR, Times(Minus(q, cut), 1 / cutR), away, Times(Minus(p, cut), 1 / cutR));
    c.points.pop_back();
    out.contours.push_back(std::move(c));
}

void AddCubic(Contour& contour, double x1, double y1, double x2, double y2, double x3, double y3) {
    if (contour.points.empty()) return;
    const OutlinePoint p0 = contour.points.back();
    // A chord of a cubic split into n equal steps of t lies within 3/4 of the larger second
    // difference of its control points over n squared.
    const double dd = std::max(Length({p0.x - 2 * x1 + x2, p0.y - 2 * y1 + y2}),
                               Length({x1 - 2 * x2 + x3, y1 - 2 * y2 + y3}));
    const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * dd / kFlatness))), 1, 1024);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
        contour.points.push_back({a * p0.x + b * x1 + c * x2 + e * x3, a * p0.y + b * y1 + c * y2 + e * y3});
    }
}

void AddStroke(Outline& out, const Outline& path, double width) {
    const double h = width / 2;
    if (h <= 0) return;
    for (const Contour& contour : path.contours) {
        std::vector<OutlinePoint> p;  // without repeated points
        for (const OutlinePoint& point : contour.points)
            if (p.empty() || point.x != p.back().x || point.y != p.back().y) p.push_back(point);
        bool closed = contour.closed;
        if (closed && p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y) p.pop_back();
        if (p.size() < 2) continue;
        if (p.size() < 3) closed = false;
        // One side, the cap at the end, the other side back and the cap at the start; a
        // closed contour gives its two sides as two contours.
        Contour one;
        AppendStrokeSide(one.points, p, closed, h);
        if (!closed) AppendCap(one.points, p, h);
        std::reverse(p.begin(), p.end());
        if (closed) {
            out.contours.push_back(std::move(one));
            one = Contour{};
        }
        AppendStrokeSide(one.points, p, closed, h);
        if (!closed) AppendCap(one.points, p, h);
        out.contours.push_back(std::move(one));
    }
}

}  // namespace DuiLib
