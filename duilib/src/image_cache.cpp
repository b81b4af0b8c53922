// Skin images, decoded by GDI+ and scaled per paint. No copy scaled to the screen is kept
// (8 MB for a 1920x1080 background, four times as much on a 3840x2160 screen), nor the
// decoded file (9 MB for the background) once a paint is over: a paint scales from the
// decoded file only the part it draws. Small parts (the ticking countdown's label, a button
// under the mouse) keep their scaled pixels, so that repainting them neither decodes nor
// scales again.
#include "image_cache.h"

#include "gdiplus_library.h"
#include "paint_manager_state.h"
#include "render.h"

#include <algorithm>
#include <list>
#include <map>
#include <set>

namespace DuiLib {

using namespace Gdiplus;

struct ImageCache {
    struct Part {
        std::wstring file;
        RECT rc{};    // where the whole image is drawn
        RECT part{};  // the part of rc held, premultiplied, in dib
        HBITMAP dib = nullptr;
    };
    std::map<std::wstring, GpBitmap*> decoded;  // until the paint is over
    std::set<std::wstring> undecodable;         // never tried again
    std::list<Part> parts;                      // the most recently used first
    int partPixels = 0;
};

namespace {

// A part this small keeps its scaled pixels, up to a total of 1 MB.
constexpr int kKeptPartPixels = 128 * 1024;
constexpr int kKeptPixels = 256 * 1024;

int Pixels(const RECT& rc) { return (rc.right - rc.left) * (rc.bottom - rc.top); }

void DeleteParts(ImageCache& cache, std::list<ImageCache::Part>::iterator from) {
    for (auto it = from; it != cache.parts.end(); ++it) {
        cache.partPixels -= Pixels(it->part);
        DeleteObject(it->dib);
    }
    cache.parts.erase(from, cache.parts.end());
}

void BlendPart(HDC hdc, const ImageCache::Part& held, const RECT& part) {
    HDC mem = CreateCompatibleDC(hdc);
    if (!mem) return;
    HGDIOBJ old = SelectObject(mem, held.dib);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(hdc, part.left, part.top, part.right - part.left, part.bottom - part.top, mem,
                  part.left - held.part.left, part.top - held.part.top, part.right - part.left,
                  part.bottom - part.top, blend);
    SelectObject(mem, old);
    DeleteDC(mem);
}

GpBitmap* Decoded(const GdiplusFunctions& f, ImageCache& cache, const std::wstring& file) {
    auto it = cache.decoded.find(file);
    if (it != cache.decoded.end()) return it->second;
    if (cache.undecodable.count(file)) return nullptr;
    GpBitmap* bitmap = nullptr;
    if (f.GdipCreateBitmapFromFile(file.c_str(), &bitmap) != Ok || !bitmap) {
        cache.undecodable.insert(file);
        return nullptr;
    }
    cache.decoded.emplace(file, bitmap);
    return bitmap;
}

// The image drawn at rc, scaled, only inside `part`, into a premultiplied DIB of the
// part's size. The part is scaled with a margin that covers the interpolation's reach,
// so that it is sampled exactly as in a drawing of the whole image: neighbouring parts
// (the bands of one paint) join without seams.
HBITMAP ScalePart(const GdiplusFunctions& f, GpBitmap* source, const RECT& rc, const RECT& part) {
    UINT sourceWidth = 0, sourceHeight = 0;
    if (f.GdipGetImageWidth(source, &sourceWidth) != Ok || f.GdipGetImageHeight(source, &sourceHeight) != Ok ||
        sourceWidth == 0 || sourceHeight == 0)
        return nullptr;
    const int width = part.right - part.left, height = part.bottom - part.top;
    void* bits = nullptr;
    HBITMAP dib = CreateTopDownDib(width, height, &bits);
    if (!dib) return nullptr;
    const double scaleX = double(sourceWidth) / (rc.right - rc.left);
    const double scaleY = double(sourceHeight) / (rc.bottom - rc.top);
    const int margin = 3 + static_cast<int>(2 / std::min(scaleX, scaleY));
    RECT drawn = part;
    InflateRect(&drawn, margin, margin);
    IntersectRect(&drawn, &drawn, &rc);

    GpBitmap* target = nullptr;
    GpGraphics* g = nullptr;
    bool ok = f.GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits),
                                          &target) == Ok &&
              f.GdipGetImageGraphicsContext(target, &g) == Ok;
    if (ok) {
        f.GdipSetInterpolationMode(g, InterpolationModeHighQualityBicubic);
        f.GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
        ok = f.GdipDrawImageRectRect(g, source, REAL(drawn.left - part.left), REAL(drawn.top - part.top),
                                     REAL(drawn.right - drawn.left), REAL(drawn.bottom - drawn.top),
                                     REAL((drawn.left - rc.left) * scaleX), REAL((drawn.top - rc.top) * scaleY),
                                     REAL((drawn.right - drawn.left) * scaleX),
                                     REAL((drawn.bottom - drawn.top) * scaleY), UnitPixel, nullptr, nullptr,
                                     nullptr) == Ok;
    }
    if (g) f.GdipDeleteGraphics(g);
    if (target) f.GdipDisposeImage(target);
    if (!ok) {
        DeleteObject(dib);
        return nullptr;
    }
    GdiFlush();
    return dib;
}

}  // namespace

void DrawImageFile(HDC hdc, PaintManagerState* state, const std::wstring& path, const RECT& rc) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    std::wstring file = path;
    if (file.size() < 2 || file[1] != L':') {
        std::wstring base = CPaintManagerUI::GetResourcePath().GetData();
        if (!base.empty() && base.back() != L'\\') base += L'\\';
        for (wchar_t& ch : file)
            if (ch == L'/') ch = L'\\';
        file = base + file;
    }
    RECT box{}, part{};
    if (GetClipBox(hdc, &box) == ERROR || !IntersectRect(&part, &box, &rc)) part = rc;
    if (!state->imageCache) state->imageCache = new ImageCache;
    ImageCache& cache = *state->imageCache;

    for (auto it = cache.parts.begin(); it != cache.parts.end(); ++it) {
        RECT inside{};
        if (it->file != file || !EqualRect(&it->rc, &rc) || !IntersectRect(&inside, &it->part, &part) ||
            !EqualRect(&inside, &part))
            continue;
        cache.parts.splice(cache.parts.begin(), cache.parts, it);
        BlendPart(hdc, cache.parts.front(), part);
        return;
    }

    const GdiplusFunctions* f = LoadedGdiplus();
    GpBitmap* source = f ? Decoded(*f, cache, file) : nullptr;
    HBITMAP dib = source ? ScalePart(*f, source, rc, part) : nullptr;
    if (!dib) return;
    ImageCache::Part scaled{file, rc, part, dib};
    BlendPart(hdc, scaled, part);
    if (Pixels(part) > kKeptPartPixels) {
        DeleteObject(dib);
        return;
    }
    cache.parts.push_front(scaled);
    cache.partPixels += Pixels(part);
    auto keep = cache.parts.begin();
    int kept = 0;
    while (keep != cache.parts.end() && kept + Pixels(keep->part) <= kKeptPixels) kept += Pixels((keep++)->part);
    DeleteParts(cache, keep);
}

void EndImagePaint(PaintManagerState* state) {
    if (!state->imageCache) return;
    const GdiplusFunctions* f = LoadedGdiplus();
    for (auto& decoded : state->imageCache->decoded)
        if (f) f->GdipDisposeImage(decoded.second);
    state->imageCache->decoded.clear();
}

void FreeImages(PaintManagerState* state) {
    if (!state->imageCache) return;
    EndImagePaint(state);
    DeleteParts(*state->imageCache, state->imageCache->parts.begin());
    delete state->imageCache;
    state->imageCache = nullptr;
}

}  // namespace DuiLib
