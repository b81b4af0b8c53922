// The library loads gdiplus.dll and comctl32.dll on first use. This program runs with Wine's
// loader refusing both: the library still draws its shapes (its own scan converter) and
// text, leaves bitmap images and the tooltip out, and carries on.
#include <gtest/gtest.h>

#include <string>

#include "UIlib.h"
#include "skin_window.h"
#include "input.h"
#include "test_support.h"
#include "top_level_windows.h"

using namespace DuiLib;
using testing_support::BinDir;
using testing_support::PixelAt;
using testing_support::PixelsNear;

namespace {

class WithoutDllsTest : public testing::Test {
protected:
    void SetUp() override {
        // This run's WINEDLLOVERRIDES disables both (tests/duilib/CMakeLists.txt).
        ASSERT_EQ(LoadLibraryW(L"gdiplus.dll"), nullptr) << "gdiplus.dll is not refused in this run";
        ASSERT_EQ(LoadLibraryW(L"comctl32.dll"), nullptr) << "comctl32.dll is not refused in this run";
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourcePath((BinDir() + L"\\duilib-skins").c_str());
        testing_support::MoveMouseTo(5, 5);  // off the buttons: none is hot
        window = new SkinWindow(L"\\xml\\controls.xml");
        hwnd = window->CreateWnd(nullptr, L"DuiLib without DLLs", L"kid_float", kWindowDesktop);
        ASSERT_NE(nullptr, hwnd);
        window->ShowWnd(true, false, 0, 0, 0, -1, -1);
        UpdateWindow(hwnd);
        ASSERT_TRUE(testing_support::WaitDrawn(hwnd)) << "the window was not drawn";
    }
    void TearDown() override {
        if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        testing_support::PumpQueued();
    }
    RECT Pos(const wchar_t* name) {
        CControlUI* control = window->Manager().FindControl(name);
        EXPECT_NE(control, nullptr) << testing::PrintToString(std::wstring(name));
        return control ? control->GetPos() : RECT{};
    }

    SkinWindow* window = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(WithoutDllsTest, SolidFillsRoundedShapesAndTextAreStillDrawn) {
    const RECT top = Pos(L"lytTop");
    const RECT title = Pos(L"lblTitle");
    const RECT big = Pos(L"btnBig");
    const RECT bottom = Pos(L"lytBottom");
    // Square fills.
    EXPECT_EQ(PixelAt(hwnd, POINT{top.right - 2, top.top + 2}), RGB(0xDD, 0xE6, 0xEE));
    EXPECT_EQ(PixelAt(hwnd, POINT{bottom.right - 2, bottom.bottom - 2}), RGB(0xE0, 0xE0, 0xE0));
    // A rounded button in its colour, with the corner left to what lies under it.
    EXPECT_EQ(PixelAt(hwnd, POINT{big.left + 20, big.top + 6}), RGB(0x4C, 0xAF, 0x50));
    EXPECT_NE(PixelAt(hwnd, POINT{big.left, big.top}), RGB(0x4C, 0xAF, 0x50));
    // Text in the label's colour.
    EXPECT_GT(PixelsNear(hwnd, title, RGB(0x22, 0x22, 0x22), 40), 20);
    EXPECT_EQ(GetModuleHandleW(L"gdiplus.dll"), nullptr);
}

TEST_F(WithoutDllsTest, NoToolTipAndNothingBreaksUnderTheMouse) {
    const RECT big = Pos(L"btnBig");
    POINT centre{(big.left + big.right) / 2, (big.top + big.bottom) / 2};
    ClientToScreen(hwnd, &centre);
    testing_support::MoveMouseTo(5, 5);
    ASSERT_TRUE(testing_support::WaitInputTaken());
    testing_support::MoveMouseTo(centre.x, centre.y);
    ASSERT_TRUE(testing_support::WaitInputTaken());
    testing_support::QuietWindow(1500);  // longer than a tooltip's delay
    EXPECT_EQ(testing_support::ThreadToolTip(), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"comctl32.dll"), nullptr);
    // The window still answers and repaints.
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    // Its colour, lightened by the hot overlay once the mouse's move has arrived.
    const COLORREF repainted = PixelAt(hwnd, POINT{big.left + 20, big.top + 6});
    EXPECT_TRUE(repainted == RGB(0x4C, 0xAF, 0x50) || repainted == RGB(0x79, 0xC3, 0x7C)) << std::hex << repainted;
}

}  // namespace
