// High contrast on the desktop and its rest notice: only the system's colours, the same
// places, and the skin's colours back when it is switched off.
//
// A Wine prefix cannot switch high contrast on: SystemParametersInfo(SPI_SETHIGHCONTRAST)
// fails there and SPI_GETHIGHCONTRAST always says off. So the test answers the one
// question the library asks (CPaintManagerUI::SetHighContrastQuery) and sends the windows
// the messages the system sends when the state or the colours change.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "rest_notice.h"
#include "test_support.h"

namespace {

using desktop_testing::DesktopFrameTest;

bool g_highContrast = false;
bool HighContrastQuery() { return g_highContrast; }

// What the window draws itself (its native children, the password box, left out).
std::vector<DWORD> Drawn(HWND window) {
    RECT rc = {};
    GetClientRect(window, &rc);
    return testing_support::DrawnPixels(rc.right, rc.bottom, [&](HDC dc) {
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    });
}

// A system colour as a DIB pixel: 0x00RRGGBB.
DWORD Pixel(int index) {
    const COLORREF c = GetSysColor(index);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

size_t CountPixels(const std::vector<DWORD>& pixels, const std::set<DWORD>& colours, bool inside) {
    size_t count = 0;
    for (DWORD p : pixels) count += (colours.count(p & 0xFFFFFF) > 0) == inside ? 1 : 0;
    return count;
}

const std::set<DWORD>& SystemColours() {
    static const std::set<DWORD> colours = {Pixel(COLOR_WINDOW),    Pixel(COLOR_WINDOWTEXT),    Pixel(COLOR_BTNFACE),
                                            Pixel(COLOR_BTNTEXT),   Pixel(COLOR_HIGHLIGHT),     Pixel(COLOR_HIGHLIGHTTEXT),
                                            Pixel(COLOR_GRAYTEXT)};
    return colours;
}

size_t ForeignPixels(const std::vector<DWORD>& pixels) { return CountPixels(pixels, SystemColours(), false); }

// Text drawn in the text colours of a window or a button.
size_t TextPixels(const std::vector<DWORD>& pixels) {
    return CountPixels(pixels, {Pixel(COLOR_WINDOWTEXT), Pixel(COLOR_BTNTEXT)}, true);
}

void Tell(HWND window, UINT message) {
    SendMessageW(window, message, message == WM_SETTINGCHANGE ? SPI_SETHIGHCONTRAST : 0, 0);
}

class HighContrastTest : public DesktopFrameTest {
protected:
    void SetUp() override {
        DesktopFrameTest::SetUp();
        desktop_testing::UseSkin(testing_support::BinDir() + L"\\skin");  // the product's look
        g_highContrast = false;
        DuiLib::CPaintManagerUI::SetHighContrastQuery(HighContrastQuery);
    }
    void TearDown() override {
        DesktopFrameTest::TearDown();
        DuiLib::CPaintManagerUI::SetHighContrastQuery(nullptr);
    }

    std::vector<RECT> Places() const {
        std::vector<RECT> places;
        for (const wchar_t* name : {L"btnBrowser", L"btnBrowserSys", L"ebPwd", L"btnOk", L"lblUseTimer", L"lblError"})
            places.push_back(Control(name) ? Control(name)->GetPos() : RECT{});
        return places;
    }
};

bool SamePlaces(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!EqualRect(&a[i], &b[i])) return false;
    return true;
}

TEST_F(HighContrastTest, TheDesktopDrawsOnlySystemColoursInTheSamePlacesAndSwitchesBack) {
    desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 30, "timeRest": 5})");
    ASSERT_NO_FATAL_FAILURE(Open());
    Tick(a::kUseTimerId);
    const std::vector<DWORD> skinLook = Drawn(hwnd);
    ASSERT_GT(ForeignPixels(skinLook), skinLook.size() / 2) << "the skin's scene should not be in system colours";
    const std::vector<RECT> places = Places();

    for (UINT message : {UINT(WM_SETTINGCHANGE), UINT(WM_SYSCOLORCHANGE)}) {
        SCOPED_TRACE(message == WM_SETTINGCHANGE ? "WM_SETTINGCHANGE" : "WM_SYSCOLORCHANGE");
        g_highContrast = true;
        Tell(hwnd, message);
        const std::vector<DWORD> high = Drawn(hwnd);
        EXPECT_EQ(ForeignPixels(high), 0u);
        EXPECT_GT(TextPixels(high), 1000u) << "the texts are gone";
        EXPECT_TRUE(SamePlaces(Places(), places)) << "the layout changed";
        // The browser buttons keep their pictures (globe, rocket) as silhouettes in the
        // buttons' text colour (of a plain or a highlighted face), above their captions.
        RECT client{};
        GetClientRect(hwnd, &client);
        for (const wchar_t* name : {L"btnBrowser", L"btnBrowserSys"}) {
            const RECT button = Control(name)->GetPos();
            const int k100 = (button.right - button.left) * 100 / 340;  // the skin's scale, in percent
            const RECT picture{button.left + 114 * k100 / 100, button.top + 28 * k100 / 100,
                               button.left + 226 * k100 / 100, button.top + 140 * k100 / 100};
            size_t inPicture = 0;
            for (LONG y = picture.top; y < picture.bottom; ++y)
                for (LONG x = picture.left; x < picture.right; ++x)
                    inPicture += CountPixels({high[static_cast<size_t>(y) * client.right + x]},
                                             {Pixel(COLOR_BTNTEXT), Pixel(COLOR_HIGHLIGHTTEXT)}, true);
            const size_t area = static_cast<size_t>(picture.right - picture.left) * (picture.bottom - picture.top);
            EXPECT_GT(inPicture, area / 10) << testing::PrintToString(std::wstring(name)) << ": no picture";
        }

        g_highContrast = false;
        Tell(hwnd, message);
        EXPECT_TRUE(Drawn(hwnd) == skinLook) << "not back to the skin's look";
    }
}

TEST_F(HighContrastTest, ARestAndTheNoticeDrawOnlySystemColours) {
    // Six minutes of use: the five-minute notice after a minute of ticks.
    desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 6, "timeRest": 5})");
    ASSERT_NO_FATAL_FAILURE(Open());
    g_highContrast = true;
    Tell(hwnd, WM_SETTINGCHANGE);
    const std::vector<DWORD> use = Drawn(hwnd);

    HWND notice = nullptr;
    for (int i = 0; i < 70 && !notice; ++i) {
        Tick(a::kUseTimerId);
        notice = FindWindowW(a::kRestNoticeClass, nullptr);
    }
    ASSERT_NE(notice, nullptr) << "no notice five minutes before the rest";
    const std::vector<DWORD> noticeHigh = Drawn(notice);
    EXPECT_EQ(ForeignPixels(noticeHigh), 0u);
    EXPECT_GT(TextPixels(noticeHigh), 100u) << "the notice's text is gone";
    g_highContrast = false;
    Tell(notice, WM_SETTINGCHANGE);
    EXPECT_GT(ForeignPixels(Drawn(notice)), 0u) << "the notice did not switch back";

    g_highContrast = true;
    Tell(notice, WM_SETTINGCHANGE);
    for (int i = 0; i < 400 && !Topmost(); ++i) Tick(a::kUseTimerId);
    ASSERT_TRUE(Topmost()) << "no rest";
    const std::vector<DWORD> rest = Drawn(hwnd);
    EXPECT_EQ(ForeignPixels(rest), 0u);
    EXPECT_TRUE(rest != use) << "the rest screen is not drawn";
}

}  // namespace
