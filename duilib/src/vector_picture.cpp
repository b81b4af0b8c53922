// Vector pictures: a skin image described as shapes in a small XML file, drawn by the scan
// converter at the size it is shown. It stays sharp at every DPI and screen size, and no
// decoded bitmap is kept for it. The picture's width and height give its own coordinates;
// it is stretched over its rectangle, except that round things keep their shape: a circle's
// centre and a group's anchor move with the stretch, while the circle and the group's
// content scale by the smaller of the two factors.
#include "vector_picture.h"

#include "attribute_values.h"
#include "outline.h"
#include "render.h"
#include "scan_converter.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <map>
#include <memory>
#include <new>
#include <vector>

namespace DuiLib {

namespace {

constexpr int kMaxGroupDepth = 16;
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

// A shape at the size shown: its area, its pen's area, and what paints them.
struct PreparedShape {
    Outline area, pen;
    OutlineBounds bounds{};  // of both
    DWORD fill = 0, fill2 = 0, stroke = 0, glow = 0;
};

struct Picture {
    float width = 0, height = 0;
    std::vector<Shape> shapes;
    RECT preparedFor{};  // the rectangle `prepared` is for
    std::vector<PreparedShape> prepared;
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
    double ax, ay, kx, ky, kr;
    double X(double x) const { return ax + x * kx; }
    double Y(double y) const { return ay + y * ky; }
};

// "M x,y L x,y C x1,y1 x2,y2 x,y Z", absolute coordinates. A figure is open until Z.
void AddPathData(Outline& out, const std::wstring& data, const Mapping& m) {
    OutlinePoint start{0, 0};
    wchar_t op = L'M';
    const wchar_t* p = data.c_str();
    auto skip = [&] {
        while (*p == L' ' || *p == L',' || *p == L'\t' || *p == L'\n' || *p == L'\r') ++p;
    };
    auto number = [&](double& value) {
        skip();
        wchar_t* end = nullptr;
        value = wcstod(p, &end);
        if (end == p) return false;
        p = end;
        return true;
    };
    // The figure being drawn, begun at the current point when a line follows a Z.
    auto figure = [&]() -> Contour& {
        if (out.contours.empty() || out.contours.back().closed) {
            Contour c;
            c.closed = false;
            c.points.push_back(start);
            out.contours.push_back(c);
        }
        return out.contours.back();
    };
    for (;;) {
        skip();
        if (!*p) break;
        if (std::wcschr(L"MLCZmlcz", *p)) {
            op = static_cast<wchar_t>(towupper(*p++));
            if (op == L'Z') {
                if (!out.contours.empty() && !out.contours.back().closed) out.contours.back().closed = true;
                continue;
            }
        }
        double v[6];
        if (op == L'M') {
            if (!number(v[0]) || !number(v[1])) break;
            start = {m.X(v[0]), m.Y(v[1])};
            Contour c;
            c.closed = false;
            c.points.push_back(start);
            out.contours.push_back(c);
            op = L'L';
        } else if (op == L'L') {
            if (!number(v[0]) || !number(v[1])) break;
            figure().points.push_back({m.X(v[0]), m.Y(v[1])});
        } else if (op == L'C') {
            bool ok = true;
            for (double& n : v) ok = ok && number(n);
            if (!ok) break;
            AddCubic(figure(), m.X(v[0]), m.Y(v[1]), m.X(v[2]), m.Y(v[3]), m.X(v[4]), m.Y(v[5]));
        } else {
            break;
        }
    }
}

// The shape's area in device pixels; empty for a kind that has none.
Outline ShapeOutline(const Shape& s, const Mapping& m) {
    Outline out;
    const std::wstring& k = s.kind;
    if (k == L"Rect" || k == L"RoundRect") {
        const double x = m.X(s.Num(L"x")), y = m.Y(s.Num(L"y"));
        const double w = s.Num(L"width") * m.kx, h = s.Num(L"height") * m.ky;
        AddRoundedRect(out, x, y, x + w, y + h, s.Num(L"r") * m.kr);
    } else if (k == L"Circle") {
        const double r = s.Num(L"r") * m.kr;
        AddEllipse(out, m.X(s.Num(L"cx")), m.Y(s.Num(L"cy")), r, r);
    } else if (k == L"Ellipse") {
        AddEllipse(out, m.X(s.Num(L"cx")), m.Y(s.Num(L"cy")), s.Num(L"rx") * m.kx, s.Num(L"ry") * m.ky);
    } else if (k == L"Crescent") {
        AddCrescent(out, m.X(s.Num(L"cx")), m.Y(s.Num(L"cy")), s.Num(L"r") * m.kr, s.Num(L"cut", 0) * m.kr,
                    s.Num(L"cut", 1) * m.kr, s.Num(L"cut", 2) * m.kr);
    } else if (k == L"Polygon" || k == L"Line") {
        Contour c;
        c.closed = k == L"Polygon";
        auto it = s.numbers.find(L"points");
        if (it != s.numbers.end())
            for (size_t i = 0; i + 1 < it->second.size(); i += 2)
                c.points.push_back({m.X(it->second[i]), m.Y(it->second[i + 1])});
        if (c.points.size() >= 2) out.contours.push_back(std::move(c));
    } else if (k == L"Path") {
        AddPathData(out, s.pathData, m);
    }
    return out;
}

void Prepare(const Shape& s, const Mapping& m, int depth, std::vector<PreparedShape>& out) {
    if (s.kind == L"Group") {
        if (depth >= kMaxGroupDepth) return;
        const double k = m.kr * s.Num(L"scale", 0, 1);
        const Mapping inner{m.X(s.Num(L"x")), m.Y(s.Num(L"y")), k, k, k};
        for (const Shape& child : s.children) Prepare(child, inner, depth + 1, out);
        return;
    }
    PreparedShape p;
    p.area = ShapeOutline(s, m);
    if (!BoundsOf(p.area, &p.bounds)) return;
    p.fill = s.fill;
    p.fill2 = s.fill2;
    p.glow = s.glow;
    if (s.stroke && s.strokeWidth > 0) {
        p.stroke = s.stroke;
        AddStroke(p.pen, p.area, s.strokeWidth * m.kr);
        OutlineBounds pen{};
        if (BoundsOf(p.pen, &pen))
            p.bounds = {std::min(p.bounds.left, pen.left), std::min(p.bounds.top, pen.top),
                        std::max(p.bounds.right, pen.right), std::max(p.bounds.bottom, pen.bottom)};
    }
    out.push_back(std::move(p));
}

bool Reaches(const OutlineBounds& b, const PixelBand& band) {
    return b.right > band.left && b.left < band.left + band.width && b.bottom > band.top &&
           b.top < band.top + band.height;
}

// The shape in its colours: its glow (light fading from its middle to nothing at its edge),
// its fill (one colour, or from fill at the top to fill2 at the bottom), then its line.
void PaintShape(const PixelBand& band, const PreparedShape& s) {
    const OutlineBounds& b = s.bounds;
    if (s.glow) {
        OutlineBounds area{};
        BoundsOf(s.area, &area);
        const double radius = std::max(area.right - area.left, area.bottom - area.top) / 2;
        FillOutline(band, s.area, FillRule::kNonZero,
                    RadialPaint(s.glow, (area.left + area.right) / 2, (area.top + area.bottom) / 2, radius));
    }
    if (s.fill) {
        const bool gradient = s.fill2 && s.fill2 != s.fill;
        FillOutline(band, s.area, FillRule::kNonZero,
                    gradient ? VerticalPaint(s.fill, s.fill2, b.top, b.bottom) : SolidPaint(s.fill));
    }
    if (s.stroke) FillOutline(band, s.pen, FillRule::kNonZero, SolidPaint(s.stroke));
}

// The shape as one colour's silhouette: its line where it has one (line drawings stay line
// drawings), else its area. Each pixel all or nothing, so that no other colour appears.
void PaintShapeInOneColour(const PixelBand& band, const PreparedShape& s, DWORD colour) {
    Paint paint = SolidPaint(colour);
    paint.crisp = true;
    if (s.stroke) FillOutline(band, s.pen, FillRule::kNonZero, paint);
    else if (s.fill) FillOutline(band, s.area, FillRule::kNonZero, paint);
}

void Draw(HDC hdc, const std::wstring& file, const RECT& rc, const DWORD* oneColour) {
    // Parsed once per file; a file that does not parse is remembered too.
    static std::map<std::wstring, std::unique_ptr<Picture>> pictures;
    auto it = pictures.find(file);
    if (it == pictures.end()) it = pictures.emplace(file, LoadPicture(file)).first;
    Picture* picture = it->second.get();
    const double width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (!picture || width <= 0 || height <= 0) return;
    // Flattened once for the rectangle it is shown in, not once per band of a paint.
    if (!EqualRect(&picture->preparedFor, &rc) || picture->prepared.empty()) {
        picture->prepared.clear();
        picture->preparedFor = rc;
        const double kx = width / picture->width, ky = height / picture->height;
        const Mapping whole{static_cast<double>(rc.left), static_cast<double>(rc.top), kx, ky, std::min(kx, ky)};
        for (const Shape& shape : picture->shapes) Prepare(shape, whole, 0, picture->prepared);
    }
    const std::vector<PreparedShape>& shapes = picture->prepared;
    DrawShapes(hdc, rc, [&](const PixelBand& band) {
        for (const PreparedShape& s : shapes) {
            if (!Reaches(s.bounds, band)) continue;
            if (oneColour) PaintShapeInOneColour(band, s, *oneColour);
            else PaintShape(band, s);
        }
    });
}

}  // namespace

bool IsVectorPicture(const std::wstring& file) {
    return file.size() > 4 && _wcsicmp(file.c_str() + file.size() - 4, L".xml") == 0;
}

void DrawVectorPicture(HDC hdc, const std::wstring& file, const RECT& rc) { Draw(hdc, file, rc, nullptr); }

void DrawVectorPictureInOneColour(HDC hdc, const std::wstring& file, const RECT& rc, DWORD colour) {
    Draw(hdc, file, rc, &colour);
}

}  // namespace DuiLib
