// Skin images, decoded by WIC and scaled by GDI+ per paint. No copy scaled to the screen is
// kept (8 MB for a 1920x1080 background, four times as much on a 3840x2160 screen), nor the
// decoded file (5 MB for the background) once a paint is over: a paint reads from the
// decoded file only the rows of the part it draws and scales them. Small parts (the ticking
// countdown's label, a button under the mouse) keep their scaled pixels, so that repainting
// them neither decodes nor scales again.
#include "image_cache.h"

#include "gdiplus_library.h"
#include "paint_manager_state.h"
#include "render.h"
#include "vector_picture.h"
#include "wic_library.h"

#include <algorithm>
#include <list>
#include <map>
#include <set>
#include <vector>

namespace DuiLib {

using namespace Gdiplus;

struct ImageCache {
    struct Part {
        std::wstring file;
        RECT rc{};    // where the whole image is drawn
        RECT part{};  // the part of rc held, premultiplied, in dib
        HBITMAP dib = nullptr;
    };
    // Decoded files, premultiplied, until the paint is over.
    std::map<std::wstring, IWICBitmapSource*> decoded;
    std::set<std::wstring> undecodable;  // never tried again
    std::list<Part> parts;               // the most recently used first
};

namespace {

// A part this small (a label, a button; not a band of a whole-window paint) keeps its
// scaled pixels, up to a total of 1 MB.
constexpr int kKeptPartPixels = 96 * 1024;
constexpr int kKeptPixels = 256 * 1024;

int Pixels(const RECT& rc) { return (rc.right - rc.left) * (rc.bottom - rc.top); }

void DeleteParts(ImageCache& cache, std::list<ImageCache::Part>::iterator from) {
    for (auto it = from; it != cache.parts.end(); ++it) DeleteObject(it->dib);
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

IWICBitmapSource* Decode(const std::wstring& file) {
    IWICImagingFactory* wic = LoadedWic();
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    bool ok = wic &&
              SUCCEEDED(wic->CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ,
                                                       WICDecodeMetadataCacheOnDemand, &decoder)) &&
              SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(wic->CreateFormatConverter(&converter)) &&
              SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                              nullptr, 0, WICBitmapPaletteTypeCustom));
    // The converter holds the frame, and the frame its decoder.
    if (frame) frame->Release();
    if (decoder) decoder->Release();
    if (!ok && converter) {
        converter->Release();
        converter = nullptr;
    }
    return converter;
}

IWICBitmapSource* Decoded(ImageCache& cache, const std::wstring& file) {
    auto it = cache.decoded.find(file);
    if (it != cache.decoded.end()) return it->second;
    if (cache.undecodable.count(file)) return nullptr;
    IWICBitmapSource* source = Decode(file);
    if (!source) {
        cache.undecodable.insert(file);
        return nullptr;
    }
    cache.decoded.emplace(file, source);
    return source;
}

// The image drawn at rc, scaled, only inside `part`, into a premultiplied DIB of the
// part's size. The part is scaled with a margin that covers the interpolation's reach,
// so that it is sampled exactly as in a drawing of the whole image: neighbouring parts
// (the bands of one paint) join without seams.
HBITMAP ScalePart(const GdiplusFunctions& f, IWICBitmapSource* source, const RECT& rc, const RECT& part) {
    UINT sourceWidth = 0, sourceHeight = 0;
    if (FAILED(source->GetSize(&sourceWidth, &sourceHeight)) || sourceWidth == 0 || sourceHeight == 0)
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
    // The rows and columns of the file that part needs, with two more on every side for the
    // interpolation.
    const double x0 = (drawn.left - rc.left) * scaleX, y0 = (drawn.top - rc.top) * scaleY;
    const double x1 = (drawn.right - rc.left) * scaleX, y1 = (drawn.bottom - rc.top) * scaleY;
    const int left = std::max(0, static_cast<int>(x0) - 2), top = std::max(0, static_cast<int>(y0) - 2);
    const int right = std::min<int>(sourceWidth, static_cast<int>(x1) + 3);
    const int bottom = std::min<int>(sourceHeight, static_cast<int>(y1) + 3);
    if (right <= left || bottom <= top) {
        DeleteObject(dib);
        return nullptr;
    }
    const WICRect rows{left, top, right - left, bottom - top};
    std::vector<BYTE> pixels(size_t(rows.Width) * 4 * rows.Height);
    GpBitmap* strip = nullptr;
    if (FAILED(source->CopyPixels(&rows, rows.Width * 4, UINT(pixels.size()), pixels.data())) ||
        f.GdipCreateBitmapFromScan0(rows.Width, rows.Height, rows.Width * 4, PixelFormat32bppPARGB, pixels.data(),
                                    &strip) != Ok) {
        DeleteObject(dib);
        return nullptr;
    }

    GpBitmap* target = nullptr;
    GpGraphics* g = nullptr;
    bool ok = f.GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits),
                                          &target) == Ok &&
              f.GdipGetImageGraphicsContext(target, &g) == Ok;
    if (ok) {
        f.GdipSetInterpolationMode(g, InterpolationModeHighQualityBicubic);
        f.GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
        ok = f.GdipDrawImageRectRect(g, strip, REAL(drawn.left - part.left), REAL(drawn.top - part.top),
                                     REAL(drawn.right - drawn.left), REAL(drawn.bottom - drawn.top), REAL(x0 - left),
                                     REAL(y0 - top), REAL(x1 - x0), REAL(y1 - y0), UnitPixel, nullptr, nullptr,
                                     nullptr) == Ok;
    }
    if (g) f.GdipDeleteGraphics(g);
    if (target) f.GdipDisposeImage(target);
    f.GdipDisposeImage(strip);
    if (!ok) {
        DeleteObject(dib);
        return nullptr;
    }
    GdiFlush();
    return dib;
}

// A vector picture's part drawn once into premultiplied pixels of its own, so that a ticking
// label over it blends them instead of drawing the shapes every second.
HBITMAP DrawnVectorPart(const std::wstring& file, const RECT& rc, const RECT& part) {
    void* bits = nullptr;
    HBITMAP dib = CreateTopDownDib(part.right - part.left, part.bottom - part.top, &bits);
    HDC mem = dib ? CreateCompatibleDC(nullptr) : nullptr;
    if (!mem) {
        if (dib) DeleteObject(dib);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(mem, dib);
    SetViewportOrgEx(mem, -part.left, -part.top, nullptr);
    DrawVectorPicture(mem, file, rc);
    SelectObject(mem, old);
    DeleteDC(mem);
    GdiFlush();
    return dib;
}

// A skin's image path (relative to the resource path, or absolute) as a file name.
std::wstring ImageFile(const std::wstring& path) {
    std::wstring file = path;
    if (file.size() >= 2 && file[1] == L':') return file;
    std::wstring base = CPaintManagerUI::GetResourcePath().GetData();
    if (!base.empty() && base.back() != L'\\') base += L'\\';
    for (wchar_t& ch : file)
        if (ch == L'/') ch = L'\\';
    return base + file;
}

}  // namespace

void DrawImageFile(HDC hdc, PaintManagerState* state, const std::wstring& path, const RECT& rc) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    const std::wstring file = ImageFile(path);
    const bool vector = IsVectorPicture(file);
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

    HBITMAP dib = nullptr;
    if (vector) {
        // A whole-window band is drawn straight; a small part keeps its pixels below.
        if (Pixels(part) > kKeptPartPixels) {
            DrawVectorPicture(hdc, file, rc);
            return;
        }
        dib = DrawnVectorPart(file, rc, part);
    } else {
        const GdiplusFunctions* f = LoadedGdiplus();
        IWICBitmapSource* source = f ? Decoded(cache, file) : nullptr;
        dib = source ? ScalePart(*f, source, rc, part) : nullptr;
    }
    if (!dib) return;
    ImageCache::Part scaled{file, rc, part, dib};
    BlendPart(hdc, scaled, part);
    if (Pixels(part) > kKeptPartPixels) {
        DeleteObject(dib);
        return;
    }
    cache.parts.push_front(scaled);
    auto keep = cache.parts.begin();
    int kept = 0;
    while (keep != cache.parts.end() && kept + Pixels(keep->part) <= kKeptPixels) kept += Pixels((keep++)->part);
    DeleteParts(cache, keep);
}

void DrawPictureInOneColour(HDC hdc, const std::wstring& path, const RECT& rc, DWORD colour) {
    const std::wstring file = ImageFile(path);
    if (IsVectorPicture(file)) DrawVectorPictureInOneColour(hdc, file, rc, colour);
}

void EndImagePaint(PaintManagerState* state) {
    if (!state->imageCache) return;
    for (auto& decoded : state->imageCache->decoded) decoded.second->Release();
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
