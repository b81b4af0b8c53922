// The kid desktop at the prefix's display DPI. run-dpi-tests.sh sets the DPI, restarts the
// prefix's wineserver and names the DPI in TAMSEL_EXPECTED_DPI.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frame_fixture.h"
#include "test_support.h"

namespace {

int ExpectedDpi() {
    const char* value = std::getenv("TAMSEL_EXPECTED_DPI");
    return value ? std::atoi(value) : 0;
}

TEST(DpiTest, TheDisplayHasTheDpiOfThisRun) {
    ASSERT_GT(ExpectedDpi(), 0) << "TAMSEL_EXPECTED_DPI is not set: run this through run-dpi-tests.sh";
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), ExpectedDpi());
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), ExpectedDpi());
    ReleaseDC(nullptr, screen);
}

}  // namespace
