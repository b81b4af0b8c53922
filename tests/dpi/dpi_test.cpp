// The kid desktop at the prefix's display DPI. run-dpi-tests.sh sets the DPI, restarts the
// prefix's wineserver and names the DPI in TAMSEL_EXPECTED_DPI. The frame is drawn from the
// desktop test skin (bin\test-skin), whose sizes and fonts are given at 96 DPI.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "frame_fixture.h"
#include "test_support.h"
#include "top_level_windows.h"

namespace {

using desktop_testing::DesktopFrameTest;

int ExpectedDpi() {
    const char* value = std::getenv("TAMSEL_EXPECTED_DPI");
    return value ? std::atoi(value) : 0;
}

// A length of the skin (96 DPI) at `dpi`.
int Scaled(int value, int dpi) { return static_cast<int>(std::lround(value * dpi / 96.0)); }

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

// The cell height of a font, as the skin's "fontsize" gives it.
int FontHeight(HFONT font) {
    LOGFONTW lf = {};
    if (!font || !GetObjectW(font, sizeof lf, &lf)) return 0;
    return std::abs(lf.lfHeight);
}

HFONT WindowFont(HWND window) { return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)); }

class DpiTest : public DesktopFrameTest {
protected:
    void SetUp() override {
        DesktopFrameTest::SetUp();
        dpi = ExpectedDpi();
        ASSERT_GT(dpi, 0) << "TAMSEL_EXPECTED_DPI is not set: run this through run-dpi-tests.sh";
        HDC screen = GetDC(nullptr);
        const int x = GetDeviceCaps(screen, LOGPIXELSX), y = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        ASSERT_EQ(x, dpi) << "the display does not have the DPI of this run";
        ASSERT_EQ(y, dpi) << "the display does not have the DPI of this run";
    }

    // What must hold of the test skin's window at `atDpi`.
    void ExpectScaledTo(int atDpi) {
        SCOPED_TRACE(testing::Message() << "at " << atDpi << " DPI");
        // Fixed sizes: "btnOk" is 120 wide in a bar 36 high, "ebPwd" 200 wide,
        // "lytRestTimer" 80 high.
        const RECT ok = Control(L"btnOk")->GetPos();
        EXPECT_NEAR(Width(ok), Scaled(120, atDpi), 1);
        EXPECT_NEAR(Height(ok), Scaled(36, atDpi), 1);
        EXPECT_NEAR(Width(Control(L"ebPwd")->GetPos()), Scaled(200, atDpi), 1);
        EXPECT_NEAR(Control(L"lytRestTimer")->GetFixedHeight(), Scaled(80, atDpi), 1);
        // Positions: "btnOk" follows the 200 of "ebPwd" in its bar.
        EXPECT_NEAR(ok.left - Control(L"ebPwd")->GetPos().left, Scaled(200, atDpi), 1);
        // The skin's font (16 by default) and the password box's native font.
        EXPECT_NEAR(FontHeight(Control(L"lblError")->GetFont()), Scaled(16, atDpi), 1);
        HWND edit = static_cast<DuiLib::CEditUI*>(Control(L"ebPwd"))->GetNativeWindow();
        ASSERT_NE(edit, nullptr);
        EXPECT_NEAR(FontHeight(WindowFont(edit)), Scaled(16, atDpi), 1);
        // The native box is one line of that font high, inside the skin's box.
        RECT native = {};
        GetWindowRect(edit, &native);
        EXPECT_GE(Height(native), Scaled(16, atDpi));
        EXPECT_LE(Height(native), Height(Control(L"ebPwd")->GetPos()));
    }

    int dpi = 96;
};

TEST_F(DpiTest, SizesPositionsAndFontsAreTheSkinsTimesTheScale) {
    Open();
    ExpectScaledTo(dpi);
}

// The taskbar's height is in device pixels already: the bottom bar takes it as it is.
TEST_F(DpiTest, TheBottomBarIsAsHighAsTheTaskbarAtEveryScale) {
    const HWND taskbar = testing_support::WaitForTaskbar();
    ASSERT_NE(taskbar, nullptr) << "no Shell_TrayWnd in this prefix";
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    constexpr int kTaskbarHeight = 41;
    ASSERT_TRUE(MoveWindow(taskbar, 0, screenHeight - kTaskbarHeight, screenWidth, kTaskbarHeight, FALSE));
    Open();
    EXPECT_EQ(Control(L"lytBottom")->GetFixedHeight(), kTaskbarHeight);
    EXPECT_EQ(Height(Control(L"lytBottom")->GetPos()), kTaskbarHeight);
}

// A move to a monitor of another DPI: everything is laid out at the new scale, and the
// desktop keeps covering the virtual screen instead of taking the suggested rectangle.
TEST_F(DpiTest, ANewDpiLaysTheDesktopOutAgainWhereItIs) {
    Open();
    RECT before = {};
    GetWindowRect(hwnd, &before);
    const int other = dpi == 192 ? 120 : 192;
    RECT suggested = {10, 10, 310, 210};
    SendMessageW(hwnd, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
    RECT after = {};
    GetWindowRect(hwnd, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    ExpectScaledTo(other);
    SendMessageW(hwnd, 0x02E0, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    ExpectScaledTo(dpi);
}

TEST_F(DpiTest, TheTooltipIsWrittenInTheScaledFont) {
    Open();
    // The mouse over "btnBrowser" (tooltip "打开Zelvo") makes the tooltip.
    const RECT button = Control(L"btnBrowser")->GetPos();
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2));
    const HWND tip = testing_support::ThreadToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_NEAR(FontHeight(WindowFont(tip)), Scaled(16, dpi), 1);
}

}  // namespace
