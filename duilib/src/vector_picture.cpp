// Vector pictures: a skin image described as shapes in a small XML file, drawn with GDI+ at
// the size it is shown. It stays sharp at every DPI and screen size, and no decoded bitmap
// is kept for it. The picture's width and height give its own coordinates; it is stretched
// over its rectangle, except that round things keep their shape: a circle's centre and a
// group's anchor move with the stretch, while the circle and the group's content scale by
// the smaller of the two factors.
#include "vector_picture.h"

#include "attribute_values.h"
#include "edge_smoothing.h"
#include "gdiplus_library.h"
#include "render.h"

#include <objidl.h>
#include <gdiplus.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <map>
#include <memory>
#include <new>
#include <vector>

namespace DuiLib {

using namespace Gdiplus;

namespace {

// DrawVectorPicture loads GDI+ before anything below draws.
const GdiplusFunctions& Gp() { return *LoadedGdiplus(); }

constexpr int kMaxGroupDepth = 16;
// Where GDI+ does not smooth edges itself (edge_smoothing.cpp), they are smoothed by drawing
// at `factor` times the size and averaging: three times for icons, twice for whole-screen
// scenes; where it does, the picture is drawn once at the size shown. A band at a time: a
// band holds about kPictureBandPixels pixels at the size shown, factor x factor times as
// many while it is drawn. (Where the bands lie decides a few edge pixels of Wine's GDI+: the
// bands stay as the committed pictures know them.)
constexpr int kPictureBandPixels = 64 * 1024;
constexpr int kSmallPicturePixels = 512 * 512;
constexpr int kBandMargin = 16;

// Averages each kFactor x kFactor block of premultiplied pixels into one. Most blocks are
// one colour (empty sky, the inside of a shape): their average is that colour.
template <int kFactor>
void DownsampleBy(const DWORD* from, int fromWidth, DWORD* to, int toWidth, int width, int rows) {
    constexpr unsigned kArea = kFactor * kFactor;
    for (int y = 0; y < rows; ++y) {
        const DWORD* top = from + static_cast<size_t>(y) * kFactor * fromWidth;
        DWORD* out = to + static_cast<size_t>(y) * toWidth;
        for (int x = 0; x < width; ++x, top += kFactor) {
            const DWORD first = top[0];
            bool same = true;
            for (int dy = 0; dy < kFactor && same; ++dy)
                for (int dx = 0; dx < kFactor; ++dx) same = same && top[dy * fromWidth + dx] == first;
            if (same) {
                out[x] = first;
                continue;
            }
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < kFactor; ++dy) {
                for (int dx = 0; dx < kFactor; ++dx) {
                    const DWORD p = top[dy * fromWidth + dx];
                    sum[0] += p & 0xFF;
                    sum[1] += (p >> 8) & 0xFF;
                    sum[2] += (p >> 16) & 0xFF;
                    sum[3] += p >> 24;
                }
            }
            out[x] = ((sum[3] + kArea / 2) / kArea) << 24 | ((sum[2] + kArea / 2) / kArea) << 16 |
                     ((sum[1] + kArea / 2) / kArea) << 8 | ((sum[0] + kArea / 2) / kArea);
        }
    }
}

// `width` pixels of `rows` rows; fromWidth and toWidth are the rows' lengths in memory.
void Downsample(const DWORD* from, int fromWidth, DWORD* to, int toWidth, int width, int rows, int factor) {
    if (factor == 3) DownsampleBy<3>(from, fromWidth, to, toWidth, width, rows);
    else if (factor == 2) DownsampleBy<2>(from, fromWidth, to, toWidth, width, rows);
    else
        for (int y = 0; y < rows; ++y)
            std::copy_n(from + static_cast<size_t>(y) * fromWidth, width, to + static_cast<size_t>(y) * toWidth);
}

struct Shape {
    std::wstring kind;
    std::map<std::wstring, std::vector<float>> numbers;  // attribute -> its numbers
    std::wstring pathData;
    DWORD fill = 0, fill2 = 0, stroke = 0, glow = 0;
    float strokeWidth = 0;
    std::vector<Shape> children;
    float Num(const wchar_t* name, size_t index = 0, float fallback = 0) const {
        auto it = numbers.find(name);
        return it != numbers.end() && index < it->second.size() ? it->second[index] : fallback;
    }
};

struct Picture {
    float width = 0, height = 0;
    std::vector<Shape> shapes;
};

std::vector<float> ParseNumbers(const wchar_t* text) {
    std::vector<float> out;
    const wchar_t* p = text;
    while (*p) {
        wchar_t* end = nullptr;
        double v = wcstod(p, &end);
        if (end == p) {
            ++p;
            continue;
        }
        out.push_back(static_cast<float>(v));
        p = end;
    }
    return out;
}

void ParseShape(const pugi::xml_node& node, Shape& shape, int depth) {
    shape.kind = node.name();
    for (pugi::xml_attribute a : node.attributes()) {
        std::wstring name = a.name();
        if (name == L"fill") shape.fill = ParseColor(a.value());
        else if (name == L"fill2") shape.fill2 = ParseColor(a.value());
        else if (name == L"stroke") shape.stroke = ParseColor(a.value());
        else if (name == L"glow") shape.glow = ParseColor(a.value());
        else if (name == L"strokewidth") shape.strokeWidth = static_cast<float>(wcstod(a.value(), nullptr));
        else if (name == L"d") shape.pathData = a.value();
        else shape.numbers[name] = ParseNumbers(a.value());
    }
    if (shape.kind != L"Group" || depth >= kMaxGroupDepth) return;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        shape.children.emplace_back();
        ParseShape(child, shape.children.back(), depth + 1);
    }
}

std::unique_ptr<Picture> LoadPicture(const std::wstring& file) {
    try {
        pugi::xml_document doc;
        if (!doc.load_file(file.c_str())) return nullptr;
        pugi::xml_node root = doc.document_element();
        if (std::wstring(root.name()) != L"Picture") return nullptr;
        auto picture = std::make_unique<Picture>();
        picture->width = root.attribute(L"width").as_float();
        picture->height = root.attribute(L"height").as_float();
        if (picture->width <= 0 || picture->height <= 0) return nullptr;
        for (pugi::xml_node child : root.children()) {
            if (child.type() != pugi::node_element) continue;
            picture->shapes.emplace_back();
            ParseShape(child, picture->shapes.back(), 0);
        }
        return picture;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Picture coordinates to device pixels: a point is (ax + x * kx, ay + y * ky); radii and
// line widths scale by kr.
struct Mapping {
    float ax, ay, kx, ky, kr;
    float X(float x) const { return ax + x * kx; }
    float Y(float y) const { return ay + y * ky; }
};

GpPath* NewPath() {
    GpPath* path = nullptr;
    return Gp().GdipCreatePath(FillModeWinding, &path) == Ok ? path : nullptr;
}

// The crescent left of circle (cx, cy, r) when the circle (cx + dx, cy + dy, cutr) is cut
// away: the outer arc of the first circle, then the inner arc of the cut back to the start.
void AddCrescent(GpPath* path, float cx, float cy, float r, float dx, float dy, float cutr) {
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d <= 0 || d >= r + cutr || d + r <= cutr || d + cutr <= r) {
        if (d + r > cutr) Gp().GdipAddPathEllipse(path, cx - r, cy - r, 2 * r, 2 * r);
        return;
    }
    const double kDeg = 180.0 / 3.14159265358979;
    const double phi = std::atan2(dy, dx) * kDeg;
    const double alpha = std::acos(std::clamp((r * r - cutr * cutr + d * d) / (2.0 * d * r), -1.0, 1.0)) * kDeg;
    Gp().GdipAddPathArc(path, cx - r, cy - r, 2 * r, 2 * r, static_cast<REAL>(phi + alpha),
                   static_cast<REAL>(360.0 - 2 * alpha));
    // Back along the cut from where the arc ended (phi - alpha) to where it began.
    const double end = (phi - alpha) / kDeg, begin = (phi + alpha) / kDeg;
    const double ex = cx + r * std::cos(end) - (cx + dx), ey = cy + r * std::sin(end) - (cy + dy);
    const double bx = cx + r * std::cos(begin) - (cx + dx), by = cy + r * std::sin(begin) - (cy + dy);
    const double from = std::atan2(ey, ex) * kDeg, to = std::atan2(by, bx) * kDeg;
    double sweep = std::fmod(to - from + 720.0, 360.0);
    // The arc of the cut that lies inside the first circle faces its centre (phi + 180).
    const double towards = phi + 180.0;
    auto distance = [](double a, double b) {
        double diff = std::fmod(std::fabs(a - b), 360.0);
        return diff > 180 ? 360 - diff : diff;
    };
    if (distance(from + sweep / 2, towards) > distance(from + (sweep - 360) / 2, towards)) sweep -= 360;
    Gp().GdipAddPathArc(path, cx + dx - cutr, cy + dy - cutr, 2 * cutr, 2 * cutr, static_cast<REAL>(from),
                   static_cast<REAL>(sweep));
    Gp().GdipClosePathFigure(path);
}

// "M x,y L x,y C x1,y1 x2,y2 x,y Z", absolute coordinates.
void AddPathData(GpPath* path, const std::wstring& data, const Mapping& m) {
    float cx = 0, cy = 0;
    wchar_t op = L'M';
    const wchar_t* p = data.c_str();
    auto number = [&](float& out) {
        while (*p == L' ' || *p == L',' || *p == L'\t' || *p == L'\n' || *p == L'\r') ++p;
        wchar_t* end = nullptr;
        double v = wcstod(p, &end);
        if (end == p) return false;
        out = static_cast<float>(v);
        p = end;
        return true;
    };
    for (;;) {
        while (*p == L' ' || *p == L',' || *p == L'\t' || *p == L'\n' || *p == L'\r') ++p;
        if (!*p) break;
        if (std::wcschr(L"MLCZmlcz", *p)) {
            op = static_cast<wchar_t>(towupper(*p++));
            if (op == L'Z') {
                Gp().GdipClosePathFigure(path);
                continue;
            }
        }
        float v[6];
        if (op == L'M') {
            if (!number(v[0]) || !number(v[1])) break;
            Gp().GdipStartPathFigure(path);
            cx = v[0], cy = v[1];
            op = L'L';
        } else if (op == L'L') {
            if (!number(v[0]) || !number(v[1])) break;
            Gp().GdipAddPathLine(path, m.X(cx), m.Y(cy), m.X(v[0]), m.Y(v[1]));
            cx = v[0], cy = v[1];
        } else if (op == L'C') {
            bool ok = true;
            for (float& n : v) ok = ok && number(n);
            if (!ok) break;
            Gp().GdipAddPathBezier(path, m.X(cx), m.Y(cy), m.X(v[0]), m.Y(v[1]), m.X(v[2]), m.Y(v[3]), m.X(v[4]),
                              m.Y(v[5]));
            cx = v[4], cy = v[5];
        } else {
            break;
        }
    }
}

// The shape's outline in device pixels; null for a kind that has none.
GpPath* ShapeOutline(const Shape& s, const Mapping& m) {
    GpPath* path = NewPath();
    if (!path) return nullptr;
    const std::wstring& k = s.kind;
    if (k == L"Rect" || k == L"RoundRect") {
        float x = m.X(s.Num(L"x")), y = m.Y(s.Num(L"y"));
        float w = s.Num(L"width") * m.kx, h = s.Num(L"height") * m.ky;
        AddRoundedRect(Gp(), path, x, y, w, h, std::min({s.Num(L"r") * m.kr, w / 2, h / 2}));
    } else if (k == L"Circle") {
        float r = s.Num(L"r") * m.kr;
        Gp().GdipAddPathEllipse(path, m.X(s.Num(L"cx")) - r, m.Y(s.Num(L"cy")) - r, 2 * r, 2 * r);
    } else if (k == L"Ellipse") {
        float rx = s.Num(L"rx") * m.kx, ry = s.Num(L"ry") * m.ky;
        Gp().GdipAddPathEllipse(path, m.X(s.Num(L"cx")) - rx, m.Y(s.Num(L"cy")) - ry, 2 * rx, 2 * ry);
    } else if (k == L"Crescent") {
        AddCrescent(path, m.X(s.Num(L"cx")), m.Y(s.Num(L"cy")), s.Num(L"r") * m.kr, s.Num(L"cut", 0) * m.kr,
                    s.Num(L"cut", 1) * m.kr, s.Num(L"cut", 2) * m.kr);
    } else if (k == L"Polygon" || k == L"Line") {
        auto it = s.numbers.find(L"points");
        std::vector<GpPointF> points;
        if (it != s.numbers.end())
            for (size_t i = 0; i + 1 < it->second.size(); i += 2)
                points.push_back(GpPointF{m.X(it->second[i]), m.Y(it->second[i + 1])});
        if (points.size() >= 2) {
            if (k == L"Polygon") Gp().GdipAddPathPolygon(path, points.data(), static_cast<INT>(points.size()));
            else Gp().GdipAddPathLine2(path, points.data(), static_cast<INT>(points.size()));
        }
    } else if (k == L"Path") {
        AddPathData(path, s.pathData, m);
    } else {
        Gp().GdipDeletePath(path);
        return nullptr;
    }
    return path;
}

void FillWith(GpGraphics* g, GpPath* path, GpBrush* brush) {
    if (brush) {
        Gp().GdipFillPath(g, brush, path);
        Gp().GdipDeleteBrush(brush);
    }
}

void DrawShape(GpGraphics* g, const Shape& s, const Mapping& m, int depth) {
    if (s.kind == L"Group") {
        if (depth >= kMaxGroupDepth) return;
        const float k = m.kr * s.Num(L"scale", 0, 1);
        const Mapping inner{m.X(s.Num(L"x")), m.Y(s.Num(L"y")), k, k, k};
        for (const Shape& child : s.children) DrawShape(g, child, inner, depth + 1);
        return;
    }
    GpPath* path = ShapeOutline(s, m);
    if (!path) return;
    if (s.glow) {
        // Light that fades from the colour in the middle to nothing at the edge.
        GpPathGradient* brush = nullptr;
        if (Gp().GdipCreatePathGradientFromPath(path, &brush) == Ok) {
            ARGB edge = s.glow & 0x00FFFFFF;
            INT count = 1;
            Gp().GdipSetPathGradientCenterColor(brush, s.glow);
            Gp().GdipSetPathGradientSurroundColorsWithCount(brush, &edge, &count);
            FillWith(g, path, brush);
        }
    }
    if (s.fill && s.fill2 && s.fill2 != s.fill) {
        GpRectF bounds{};
        Gp().GdipGetPathWorldBounds(path, &bounds, nullptr, nullptr);
        // One pixel larger: GDI+ wraps a gradient at its exact edges.
        GpRectF area{bounds.X, bounds.Y - 1, std::max(bounds.Width, 1.0f), bounds.Height + 2};
        GpLineGradient* brush = nullptr;
        if (Gp().GdipCreateLineBrushFromRect(&area, s.fill, s.fill2, LinearGradientModeVertical, WrapModeTileFlipXY,
                                        &brush) == Ok)
            FillWith(g, path, brush);
    } else if (s.fill) {
        GpSolidFill* brush = nullptr;
        if (Gp().GdipCreateSolidFill(s.fill, &brush) == Ok) FillWith(g, path, brush);
    }
    if (s.stroke && s.strokeWidth > 0) {
        GpPen* pen = nullptr;
        if (Gp().GdipCreatePen1(s.stroke, s.strokeWidth * m.kr, UnitPixel, &pen) == Ok) {
            Gp().GdipSetPenLineJoin(pen, LineJoinRound);
            Gp().GdipSetPenStartCap(pen, LineCapRound);
            Gp().GdipSetPenEndCap(pen, LineCapRound);
            Gp().GdipDrawPath(g, pen, path);
            Gp().GdipDeletePen(pen);
        }
    }
    Gp().GdipDeletePath(path);
}

// Where a shape may paint, in device pixels (with its line and a pixel of smoothing).
RECT ShapeBounds(const Shape& s, const Mapping& m, int depth) {
    RECT all{0, 0, 0, 0};
    if (s.kind == L"Group") {
        if (depth >= kMaxGroupDepth) return all;
        const float k = m.kr * s.Num(L"scale", 0, 1);
        const Mapping inner{m.X(s.Num(L"x")), m.Y(s.Num(L"y")), k, k, k};
        for (const Shape& child : s.children) {
            RECT one = ShapeBounds(child, inner, depth + 1);
            UnionRect(&all, &all, &one);
        }
        return all;
    }
    GpPath* path = ShapeOutline(s, m);
    if (!path) return all;
    GpRectF b{};
    if (Gp().GdipGetPathWorldBounds(path, &b, nullptr, nullptr) == Ok) {
        const float margin = (s.stroke ? s.strokeWidth * m.kr / 2 : 0) + 2;
        all = RECT{static_cast<LONG>(std::floor(b.X - margin)), static_cast<LONG>(std::floor(b.Y - margin)),
                   static_cast<LONG>(std::ceil(b.X + b.Width + margin)), static_cast<LONG>(std::ceil(b.Y + b.Height + margin))};
    }
    Gp().GdipDeletePath(path);
    return all;
}

}  // namespace

bool IsVectorPicture(const std::wstring& file) {
    return file.size() > 4 && _wcsicmp(file.c_str() + file.size() - 4, L".xml") == 0;
}

void DrawVectorPicture(HDC hdc, const std::wstring& file, const RECT& rc) {
    // Parsed once per file; a file that does not parse is remembered too.
    static std::map<std::wstring, std::unique_ptr<Picture>> pictures;
    auto it = pictures.find(file);
    if (it == pictures.end()) it = pictures.emplace(file, LoadPicture(file)).first;
    const Picture* picture = it->second.get();
    const float width = static_cast<float>(rc.right - rc.left), height = static_cast<float>(rc.bottom - rc.top);
    if (!picture || width <= 0 || height <= 0) return;
    // Only the part being painted, in bands: a ticking label must not redraw a whole-screen
    // picture, and a band's buffer stays small on a large screen.
    RECT box{}, part{};
    if (GetClipBox(hdc, &box) == ERROR || !IntersectRect(&part, &box, &rc)) part = rc;
    if (!LoadedGdiplus()) return;  // no GDI+: the picture is left out, like an image
    const float kx = width / picture->width, ky = height / picture->height;
    const int partWidth = part.right - part.left;
    const int factor = GdiplusSmoothsEdges() ? 1 : width * height <= kSmallPicturePixels ? 3 : 2;
    const int bandRows = std::max(1, std::min<int>(part.bottom - part.top, kPictureBandPixels / std::max(1, partWidth)));
    // Each band is drawn with a margin around it: shapes that cross the edge of the drawing
    // surface come out a little different near that edge, so no edge lies where it shows.
    // GDI+ draws only inside the band (a clip), not in the margin: nobody sees it, and the
    // margin made most of the work.
    const int superWidth = (partWidth + 2 * kBandMargin) * factor, superRows = (bandRows + 2 * kBandMargin) * factor;
    void* superBits = nullptr;
    void* bandBits = nullptr;
    HBITMAP superDib = CreateTopDownDib(superWidth, superRows, &superBits);
    HBITMAP bandDib = CreateTopDownDib(partWidth, bandRows, &bandBits);
    HDC bandDc = CreateCompatibleDC(hdc);
    GpBitmap* target = nullptr;
    GpGraphics* g = nullptr;
    if (superDib && bandDib && bandDc &&
        Gp().GdipCreateBitmapFromScan0(superWidth, superRows, superWidth * 4, PixelFormat32bppPARGB,
                                  static_cast<BYTE*>(superBits), &target) == Ok &&
        Gp().GdipGetImageGraphicsContext(target, &g) == Ok) {
        HGDIOBJ old = SelectObject(bandDc, bandDib);
        Gp().GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
        Gp().GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
        const Mapping whole{static_cast<float>(rc.left), static_cast<float>(rc.top), kx, ky, std::min(kx, ky)};
        std::vector<RECT> bounds;
        for (const Shape& shape : picture->shapes) bounds.push_back(ShapeBounds(shape, whole, 0));
        for (int top = part.top; top < part.bottom; top += bandRows) {
            const int rows = std::min(bandRows, static_cast<int>(part.bottom) - top);
            const RECT band{part.left, top, part.right, top + rows};
            std::vector<const Shape*> inBand;
            RECT used{};  // where the band's shapes may paint
            for (size_t i = 0; i < bounds.size(); ++i) {
                RECT overlap{};
                if (!IntersectRect(&overlap, &bounds[i], &band)) continue;
                inBand.push_back(&picture->shapes[i]);
                UnionRect(&used, &used, &overlap);
            }
            if (inBand.empty()) continue;
            // Only the columns that the band's shapes may reach are drawn, averaged and blended;
            // elsewhere the picture is transparent and would leave the band as it is.
            const int left = used.left - part.left, usedWidth = used.right - used.left;
            const int margin = kBandMargin * factor;
            DWORD* const shown = static_cast<DWORD*>(superBits) + static_cast<size_t>(margin) * superWidth + margin +
                                 left * factor;
            for (int y = 0; y < rows * factor; ++y)
                std::fill_n(shown + static_cast<size_t>(y) * superWidth, usedWidth * factor, 0u);
            Gp().GdipSetClipRectI(g, margin + left * factor, margin, usedWidth * factor, rows * factor,
                                  CombineModeReplace);
            const Mapping m{(rc.left - part.left + kBandMargin) * static_cast<float>(factor),
                            (rc.top - top + kBandMargin) * static_cast<float>(factor), kx * factor, ky * factor,
                            std::min(kx, ky) * factor};
            for (const Shape* shape : inBand) DrawShape(g, *shape, m, 0);
            Gp().GdipFlush(g, FlushIntentionSync);
            Downsample(shown, superWidth, static_cast<DWORD*>(bandBits) + left, partWidth, usedWidth, rows, factor);
            BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            GdiAlphaBlend(hdc, used.left, top, usedWidth, rows, bandDc, left, 0, usedWidth, rows, blend);
        }
        SelectObject(bandDc, old);
    }
    if (g) Gp().GdipDeleteGraphics(g);
    if (target) Gp().GdipDisposeImage(target);
    if (bandDc) DeleteDC(bandDc);
    if (bandDib) DeleteObject(bandDib);
    if (superDib) DeleteObject(superDib);
}

}  // namespace DuiLib
