// DLLs that only some runs need are loaded when first needed. Its own test program, so
// that no earlier test in the process has loaded them already.
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "input.h"
#include "test_support.h"
#include "top_level_windows.h"

namespace {

using desktop_testing::BrowserStarts;
using desktop_testing::DesktopFrameTest;

using FirstUseTest = DesktopFrameTest;

TEST_F(FirstUseTest, Crypt32ComesWithTheFirstBrowserStart) {
    desktop_testing::PlaceBrowser(L"standin-maker.exe");
    Open();
    ASSERT_TRUE(testing_support::WaitDrawn(hwnd)) << "the desktop was not drawn";
    EXPECT_EQ(GetModuleHandleW(L"crypt32.dll"), nullptr);
    Click(L"btnBrowser");
    EXPECT_TRUE(testing_support::WaitUntil([] { return BrowserStarts() == 1; })) << "browser starts: " << BrowserStarts();
    EXPECT_NE(GetModuleHandleW(L"crypt32.dll"), nullptr);
}

// No tooltip shows until the mouse rests on a control that has one: comctl32.dll comes then.
TEST_F(FirstUseTest, CommonControlsComeWithTheFirstToolTip) {
    testing_support::MoveMouseTo(0, 0);
    Open();
    ASSERT_TRUE(testing_support::WaitDrawn(hwnd)) << "the desktop was not drawn";
    EXPECT_EQ(GetModuleHandleW(L"comctl32.dll"), nullptr);
    const RECT button = Control(L"btnBrowser")->GetPos();
    POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    ClientToScreen(hwnd, &centre);
    testing_support::MoveMouseTo(centre.x, centre.y);
    EXPECT_TRUE(testing_support::WaitUntil([] { return testing_support::ThreadToolTip() != nullptr; }));
    EXPECT_NE(GetModuleHandleW(L"comctl32.dll"), nullptr);
}

}  // namespace
