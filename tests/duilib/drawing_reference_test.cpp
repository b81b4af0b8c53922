// The same pixels on every system: the product's pictures, a button and the scenes, drawn by
// the library, equal the committed reference pictures (tests/duilib/references) to within
// one level a channel. Nothing here depends on the system it runs on: shapes are drawn by
// the library's own scan converter in integer arithmetic.
//
// TAMSEL_WRITE_REFERENCES=<folder> writes the drawings there instead of comparing them (each
// looked at at full size before it is committed).
#include <gtest/gtest.h>

#include <wincodec.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "UIlib.h"
#include "skin_window.h"
#include "test_support.h"

using namespace DuiLib;
using testing_support::BinDir;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<DWORD> pixels;  // 0x00RRGGBB, first row at the top
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

IWICImagingFactory* Wic() {
    static IWICImagingFactory* factory = [] {
        using Create = HRESULT(WINAPI*)(UINT, IWICImagingFactory**);
        HMODULE module = LoadLibraryW(L"windowscodecs.dll");
        auto create = module ? reinterpret_cast<Create>(
                                   reinterpret_cast<void*>(GetProcAddress(module, "WICCreateImagingFactory_Proxy")))
                             : nullptr;
        IWICImagingFactory* f = nullptr;
        return create && SUCCEEDED(create(WINCODEC_SDK_VERSION, &f)) ? f : nullptr;
    }();
    return factory;
}

bool ReadPng(const std::wstring& file, Picture& out) {
    IWICImagingFactory* wic = Wic();
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    UINT w = 0, h = 0;
    bool ok = wic &&
              SUCCEEDED(wic->CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ,
                                                       WICDecodeMetadataCacheOnDemand, &decoder)) &&
              SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(wic->CreateFormatConverter(&converter)) &&
              SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                              WICBitmapPaletteTypeCustom)) &&
              SUCCEEDED(converter->GetSize(&w, &h));
    if (ok) {
        out.width = static_cast<int>(w);
        out.height = static_cast<int>(h);
        out.pixels.assign(static_cast<size_t>(w) * h, 0);
        ok = SUCCEEDED(converter->CopyPixels(nullptr, w * 4, static_cast<UINT>(out.pixels.size() * 4),
                                             reinterpret_cast<BYTE*>(out.pixels.data())));
    }
    if (converter) converter->Release();
    if (frame) frame->Release();
    if (decoder) decoder->Release();
    return ok;
}

bool WritePng(const std::wstring& file, const Picture& picture) {
    IWICImagingFactory* wic = Wic();
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    std::vector<DWORD> opaque(picture.pixels);
    for (DWORD& p : opaque) p |= 0xFF000000;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    bool ok = wic && SUCCEEDED(wic->CreateStream(&stream)) &&
              SUCCEEDED(stream->InitializeFromFilename(file.c_str(), GENERIC_WRITE)) &&
              SUCCEEDED(wic->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
              SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
              SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
              SUCCEEDED(frame->SetSize(picture.width, picture.height)) &&
              SUCCEEDED(frame->SetPixelFormat(&format)) &&
              SUCCEEDED(frame->WritePixels(picture.height, picture.width * 4,
                                           static_cast<UINT>(opaque.size() * 4), reinterpret_cast<BYTE*>(opaque.data()))) &&
              SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    if (frame) frame->Release();
    if (encoder) encoder->Release();
    if (stream) stream->Release();
    return ok;
}

// The control `name` of the reference skin drawn alone (the others hidden) at `dpi`.
Picture Drawn(const wchar_t* name, int dpi) {
    auto* window = new SkinWindow(L"\\xml\\references.xml");
    HWND hwnd = window->CreateWnd(nullptr, L"DuiLib reference pictures", L"references", kWindowPopup);
    Picture out;
    if (!hwnd) {
        delete window;  // still ours without a window
        return out;
    }
    window->Manager().SetDpi(dpi);
    CControlUI* root = window->Manager().GetRoot();
    CControlUI* shown = nullptr;
    if (auto* container = dynamic_cast<CContainerUI*>(root)) {
        for (int i = 0; i < container->GetCount(); ++i) {
            CControlUI* c = container->GetItemAt(i);
            const bool mine = c->GetName() == name;
            c->SetVisible(mine);
            if (mine) shown = c;
        }
    }
    if (shown) {
        const RECT rc = shown->GetPos();
        out.width = rc.right - rc.left;
        out.height = rc.bottom - rc.top;
        out.pixels = testing_support::DrawnPixels(out.width, out.height, [&](HDC dc) {
            SetViewportOrgEx(dc, -rc.left, -rc.top, nullptr);
            SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        });
    }
    // The library owns the window object once the window exists: it goes with the window.
    DestroyWindow(hwnd);
    return out;
}

int Channel(DWORD c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

class DrawingReferenceTest : public testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourcePath((BinDir() + L"\\duilib-skins").c_str());
    }
};

TEST_F(DrawingReferenceTest, PicturesButtonAndScenesEqualTheReferences) {
    struct Case {
        const wchar_t* control;
        int dpi;
        const wchar_t* file;
    } cases[] = {
        {L"globe", 96, L"globe-96dpi"},        {L"globe", 192, L"globe-192dpi"},
        {L"rocket", 96, L"rocket-96dpi"},      {L"rocket", 192, L"rocket-192dpi"},
        {L"button", 96, L"button-96dpi"},      {L"button", 192, L"button-192dpi"},
        {L"day-1280x800", 96, L"day-1280x800"}, {L"day-1920x1080", 96, L"day-1920x1080"},
        {L"night-1280x800", 96, L"night-1280x800"}, {L"night-1920x1080", 96, L"night-1920x1080"},
    };
    const char* writeTo = std::getenv("TAMSEL_WRITE_REFERENCES");
    for (const Case& c : cases) {
        const std::wstring name(c.file);
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const Picture drawn = Drawn(c.control, c.dpi);
        ASSERT_GT(drawn.width, 0);
        if (writeTo) {
            const std::string folder(writeTo);
            EXPECT_TRUE(WritePng(std::wstring(folder.begin(), folder.end()) + L"\\" + name + L".png", drawn));
            continue;
        }
        Picture reference;
        ASSERT_TRUE(ReadPng(BinDir() + L"\\duilib-references\\" + name + L".png", reference));
        ASSERT_EQ(drawn.width, reference.width);
        ASSERT_EQ(drawn.height, reference.height);
        int differing = 0, worst = 0;
        for (int y = 0; y < drawn.height; ++y) {
            for (int x = 0; x < drawn.width; ++x) {
                for (int shift : {0, 8, 16}) {
                    const int d = std::abs(Channel(drawn.At(x, y), shift) - Channel(reference.At(x, y), shift));
                    worst = std::max(worst, d);
                    differing += d > 1;
                }
            }
        }
        EXPECT_EQ(differing, 0) << "channels more than one level off; the largest difference " << worst;
        if (differing) WritePng(BinDir() + L"\\" + name + L"-drawn.png", drawn);
    }
    if (writeTo) GTEST_SKIP() << "references written to " << writeTo;
}

// A button's border lies over its fill's edge: from the outside to the border's inner
// part there is only the ground and the white border mixed (grey), never the orange fill;
// and its corners are smoothed as the pictures are: the outer arc has pixels between the
// ground and the border.
TEST_F(DrawingReferenceTest, AButtonsFillStaysInsideItsBorderAndItsCornersAreSmooth) {
    for (int dpi : {96, 144, 192}) {
        SCOPED_TRACE(dpi);
        const Picture p = Drawn(L"button", dpi);
        ASSERT_GT(p.width, 0);
        const double k = dpi / 96.0, r = std::round(40 * k), border = std::max(1.0, std::round(5 * k));
        int fringe = 0, smoothed = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                // How far the pixel's centre lies inside the rounded rectangle's edge.
                const double px = x + 0.5, py = y + 0.5;
                const double cx = std::clamp(px, r, p.width - r), cy = std::clamp(py, r, p.height - r);
                double inside = std::min({px, py, p.width - px, p.height - py});
                const bool corner = (px < r || px > p.width - r) && (py < r || py > p.height - r);
                if (corner) inside = r - std::hypot(px - cx, py - cy);
                if (inside > border - 1.5) continue;  // the border's inner edge and the fill
                const DWORD c = p.At(x, y);
                const int red = Channel(c, 16), green = Channel(c, 8), blue = Channel(c, 0);
                fringe += std::abs(red - blue) > 2 || std::abs(red - green) > 2;
                smoothed += corner && std::fabs(inside) < 0.75 && red > 0x30 + 8 && red < 0xFF - 8;
            }
        }
        EXPECT_EQ(fringe, 0) << "pixels of the fill's colour outside the border";
        // Each corner's quarter arc is about 1.57 r long; most of its pixels are partly covered.
        EXPECT_GT(smoothed, static_cast<int>(4 * 1.57 * r * 0.5));
    }
}

}  // namespace
