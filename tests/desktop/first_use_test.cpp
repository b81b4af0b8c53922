// DLLs that only some runs need are loaded when first needed. Its own test program, so
// that no earlier test in the process has loaded them already.
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "test_support.h"

namespace {

using desktop_testing::BrowserStarts;
using desktop_testing::DesktopFrameTest;

class FirstUseTest : public DesktopFrameTest {
protected:
    void TearDown() override {
        DesktopFrameTest::TearDown();
        desktop_testing::RemoveBrowser();
    }
};

TEST_F(FirstUseTest, Crypt32ComesWithTheFirstBrowserStart) {
    desktop_testing::PlaceBrowser(L"standin-maker.exe");
    Open();
    testing_support::PumpMessages(300);
    EXPECT_EQ(GetModuleHandleW(L"crypt32.dll"), nullptr);
    Click(L"btnBrowser");
    EXPECT_TRUE(testing_support::WaitUntil([] { return BrowserStarts() == 1; }, 10000));
    EXPECT_NE(GetModuleHandleW(L"crypt32.dll"), nullptr);
}

}  // namespace
