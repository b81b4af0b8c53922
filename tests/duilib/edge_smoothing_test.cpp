// Pictures keep smooth edges whether or not GDI+ smooths them itself. The library finds out
// by drawing a diagonal once; the tests force either answer through the query it asks
// (CPaintManagerUI::SetEdgeSmoothingQuery). Where GDI+ is trusted, the picture is GDI+'s own
// smoothed drawing at the size shown; where it is not, the picture is drawn larger and
// averaged down. Either way a straight edge on whole pixels stays sharp.
#include <gtest/gtest.h>

#include <objidl.h>
#include <gdiplus.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "UIlib.h"
#include "skin_window.h"
#include "test_support.h"

using namespace DuiLib;
using testing_support::BinDir;

namespace {

bool Smooths() { return true; }
bool DoesNotSmooth() { return false; }

// 32-bit pixels of a picture as shown, first row at the top.
struct Pixels {
    int size = 0;
    std::vector<DWORD> bits;
    DWORD At(int x, int y) const { return bits[static_cast<size_t>(y) * size + x] & 0xFFFFFF; }
};

int Channel(DWORD c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
bool Near(DWORD a, DWORD b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
    return true;
}

constexpr DWORD kWhite = 0xFFFFFF, kBlue = 0x0000FF;

// The picture control `name` of the test skin, drawn by a window of its own with `query`
// answering whether GDI+ smooths.
Pixels DrawnPicture(bool (*query)(), const wchar_t* name) {
    CPaintManagerUI::SetEdgeSmoothingQuery(query);
    auto* window = new SkinWindow(L"\\xml\\edges.xml");
    HWND hwnd = window->CreateWnd(nullptr, L"DuiLib edge smoothing test", L"edges", kWindowPopup);
    Pixels out;
    if (!hwnd) {
        delete window;  // still ours without a window
        return out;
    }
    CControlUI* picture = window->Manager().FindControl(name);
    if (!picture) {
        DestroyWindow(hwnd);
        return out;
    }
    const RECT rc = picture->GetPos();
    out.size = rc.right - rc.left;
    out.bits = testing_support::DrawnPixels(out.size, rc.bottom - rc.top, [&](HDC dc) {
        SetViewportOrgEx(dc, -rc.left, -rc.top, nullptr);
        SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    });
    // The library owns the window object once the window exists: it goes with the window.
    DestroyWindow(hwnd);
    return out;
}

// Rows in which the diagonal edge has a pixel between white and red (red over white
// partly covering it), among the rows away from the picture's corners.
int RowsWithSmoothedDiagonal(const Pixels& p) {
    int rows = 0;
    for (int y = p.size / 10; y < p.size * 9 / 10; ++y) {
        bool partly = false;
        for (int x = 0; x < p.size && !partly; ++x) {
            const DWORD c = p.At(x, y);
            partly = Channel(c, 16) > 0xF0 && Channel(c, 8) > 0x10 && Channel(c, 8) < 0xEF;
        }
        rows += partly;
    }
    return rows;
}

// The square's right and bottom sides, at 40 % of the picture: blue on one pixel, white on
// the next, nothing between.
void ExpectSharpSquare(const Pixels& p) {
    const int side = p.size * 40 / 100;
    for (int along = 2; along < side - 2; along += 3) {
        EXPECT_TRUE(Near(p.At(side - 1, along), kBlue, 2)) << "inside the right side at row " << along;
        EXPECT_TRUE(Near(p.At(side, along), kWhite, 2)) << "outside the right side at row " << along;
        EXPECT_TRUE(Near(p.At(along, side - 1), kBlue, 2)) << "inside the bottom at column " << along;
        EXPECT_TRUE(Near(p.At(along, side), kWhite, 2)) << "outside the bottom at column " << along;
    }
}

// How much red the picture holds, in pixels' worth: the same triangle covers the same area
// whether its edge is smoothed by GDI+ or by averaging.
double RedArea(const Pixels& p) {
    double area = 0;
    for (int y = 0; y < p.size; ++y)
        for (int x = p.size / 2; x < p.size; ++x) area += (255 - Channel(p.At(x, y), 8)) / 255.0;
    return area;
}

// The same shapes drawn by GDI+ straight onto white, once, with its own smoothing.
Pixels DrawnByGdiplusAlone(int size) {
    using namespace Gdiplus;
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    GdiplusStartup(&token, &input, nullptr);
    Pixels out;
    out.size = size;
    out.bits = testing_support::DrawnPixels(size, size, [&](HDC dc) {
        RECT all{0, 0, size, size};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        Graphics g(dc);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetPixelOffsetMode(PixelOffsetModeHalf);
        const float k = size / 100.0f;
        const PointF triangle[3] = {{0, 100 * k}, {100 * k, 0}, {100 * k, 100 * k}};
        SolidBrush red(Color(0xFF, 0xFF, 0, 0)), blue(Color(0xFF, 0, 0, 0xFF));
        g.FillPolygon(&red, triangle, 3);
        g.FillRectangle(&blue, 0.0f, 0.0f, 40 * k, 40 * k);
    });
    GdiplusShutdown(token);
    return out;
}

class EdgeSmoothingTest : public testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourcePath((BinDir() + L"\\duilib-skins").c_str());
    }
    void TearDown() override { CPaintManagerUI::SetEdgeSmoothingQuery(nullptr); }
};

TEST_P(EdgeSmoothingTest, AveragedDownWhereGdiplusDoesNotSmooth) {
    const Pixels p = DrawnPicture(DoesNotSmooth, GetParam());
    ASSERT_GT(p.size, 0);
    EXPECT_GE(RowsWithSmoothedDiagonal(p), p.size * 8 / 10 * 9 / 10) << "of " << p.size * 8 / 10 << " rows";
    ExpectSharpSquare(p);
}

TEST_P(EdgeSmoothingTest, GdiplusOwnSmoothingAtTheSizeShownWhereItSmooths) {
    const Pixels p = DrawnPicture(Smooths, GetParam());
    ASSERT_GT(p.size, 0);
    // One drawing by GDI+ with its smoothing, nothing averaged: what GDI+ draws by itself.
    const Pixels alone = DrawnByGdiplusAlone(p.size);
    int differing = 0;
    for (int y = 0; y < p.size; ++y)
        for (int x = 0; x < p.size; ++x) differing += !Near(p.At(x, y), alone.At(x, y), 2);
    EXPECT_EQ(differing, 0);
    ExpectSharpSquare(p);
    // The same shapes in the same places as the averaged picture: equal away from the
    // diagonal, and as much red.
    const Pixels averaged = DrawnPicture(DoesNotSmooth, GetParam());
    int apart = 0;
    for (int y = 0; y < p.size; ++y)
        for (int x = 0; x < p.size; ++x)
            if (std::abs(x + y - p.size) > 2) apart += !Near(p.At(x, y), averaged.At(x, y), 2);
    EXPECT_EQ(apart, 0);
    EXPECT_NEAR(RedArea(p), RedArea(averaged), 0.01 * RedArea(averaged));
}

// Without a forced answer the library's own test decides, and the edge comes out smooth:
// through GDI+ where it smooths, by averaging where it does not (Wine's GDI+).
TEST_P(EdgeSmoothingTest, SmoothAsTheLibraryFindsGdiplus) {
    const Pixels p = DrawnPicture(nullptr, GetParam());
    ASSERT_GT(p.size, 0);
    EXPECT_GE(RowsWithSmoothedDiagonal(p), p.size * 8 / 10 * 9 / 10) << "of " << p.size * 8 / 10 << " rows";
    ExpectSharpSquare(p);
}

INSTANTIATE_TEST_SUITE_P(IconAndScene, EdgeSmoothingTest, testing::Values(L"icon", L"scene"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                             return std::wstring(info.param) == L"icon" ? "Icon" : "Scene";
                         });

}  // namespace
