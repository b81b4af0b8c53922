// Tamsel.exe on two monitors side by side. run-two-monitor-tests.sh starts the display
// (a real X server: the second monitor left of, above or right of the primary, and of
// another size) and names it in TAMSEL_SECOND_MONITOR ("LeftOf 1024x768", ...) and
// TAMSEL_PRIMARY_SIZE. It first takes the picture of a lone monitor of the primary's size
// (TAMSEL_LONE_PICTURE), which the primary monitor of the two must show as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop_frame.h"
#include "frame_fixture.h"
#include "input.h"
#include "tamsel_install.h"
#include "test_support.h"
#include "warvel_harness.h"

namespace {

using desktop_testing::FocusPasswordBox;
using testing_support::kDeadlineMs;
using desktop_testing::Layout;
using desktop_testing::MakeLayout;
using desktop_testing::Topmost;
using desktop_testing::WaitForDesktop;
using testing_support::Process;
using testing_support::WaitUntil;
using warvel_harness::IsShown;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

SIZE ParseSize(const std::string& text) {
    SIZE size = {0, 0};
    std::sscanf(text.c_str(), "%ldx%ld", &size.cx, &size.cy);
    return size;
}

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) reinterpret_cast<std::vector<MONITORINFO>*>(param)->push_back(info);
    return TRUE;
}

struct Monitors {
    RECT primary{};
    RECT second{};
};

// The monitors as the system reports them; the test fails when they are not the ones the
// script set up (a 64-bit prefix or a missing Xinerama library shows one monitor).
bool ReadMonitors(Monitors& monitors) {
    std::vector<MONITORINFO> found;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&found));
    if (found.size() != 2) return false;
    for (const MONITORINFO& info : found) (info.dwFlags & MONITORINFOF_PRIMARY ? monitors.primary : monitors.second) = info.rcMonitor;
    return true;
}

RECT ExpectedSecond(const std::string& where, SIZE primary, SIZE second) {
    if (where == "LeftOf") return {-second.cx, 0, 0, second.cy};
    if (where == "Above") return {0, -second.cy, second.cx, 0};
    if (where == "RightOf") return {primary.cx, 0, primary.cx + second.cx, second.cy};
    return {};
}

RECT VirtualScreen() {
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

bool Inside(const RECT& inner, const RECT& outer) {
    RECT both = {};
    return IntersectRect(&both, &inner, &outer) && EqualRect(&both, &inner);
}

// What the screen shows in `rc` (screen coordinates), 32-bit pixels from the top row.
std::vector<DWORD> ScreenPixels(const RECT& rc) {
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    HDC screen = GetDC(nullptr);
    std::vector<DWORD> pixels = testing_support::DrawnPixels(
        width, height, [&](HDC dc) { BitBlt(dc, 0, 0, width, height, screen, rc.left, rc.top, SRCCOPY); });
    ReleaseDC(nullptr, screen);
    for (DWORD& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}

// A square of 41 pixels around the middle of a monitor.
RECT MiddleOf(const RECT& monitor) {
    const POINT middle = {(monitor.left + monitor.right) / 2, (monitor.top + monitor.bottom) / 2};
    return {middle.x - 20, middle.y - 20, middle.x + 21, middle.y + 21};
}

// The window's paint starts from white: a monitor the desktop left undrawn stays white.
bool Drawn(const std::vector<DWORD>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](DWORD pixel) { return pixel != 0xFFFFFF; });
}

HWND SeenAt(const RECT& rc) { return GetAncestor(WindowFromPoint({(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}), GA_ROOT); }

// The primary monitor's picture as the desktop draws it, without the password box (a caret
// blinks there) and the focus border around it. The mouse is parked in a corner of the
// primary monitor where no control lies.
std::vector<DWORD> PrimaryPicture(HWND desktop, const RECT& primary) {
    SetCursorPos(primary.left + 2, primary.top + 2);
    EXPECT_TRUE(testing_support::WaitDrawn(desktop)) << "the desktop was not drawn after the pointer left its buttons";
    std::vector<DWORD> pixels = ScreenPixels(primary);
    const int width = primary.right - primary.left, height = primary.bottom - primary.top;
    if (HWND edit = FindWindowExW(desktop, nullptr, L"Edit", nullptr)) {
        RECT box = {};
        GetWindowRect(edit, &box);
        InflateRect(&box, 16, 16);
        OffsetRect(&box, -primary.left, -primary.top);
        for (int y = std::max<LONG>(box.top, 0); y < std::min<LONG>(box.bottom, height); ++y)
            for (int x = std::max<LONG>(box.left, 0); x < std::min<LONG>(box.right, width); ++x)
                pixels[static_cast<size_t>(y) * width + x] = 0;
    }
    return pixels;
}

// Pixels that differ by more than a shade. The window draws in bands whose height follows
// its width, so a wider window has its band seams elsewhere, where a gradient or a picture's
// edge may come out a shade or, at a few pixels, more apart.
size_t DifferentPixels(const std::string& one, const std::string& other) {
    if (one.size() != other.size()) return one.size() + other.size();
    size_t different = 0;
    for (size_t i = 0; i + 3 < one.size(); i += 4) {
        for (size_t channel = 0; channel < 3; ++channel) {
            if (std::abs(static_cast<unsigned char>(one[i + channel]) - static_cast<unsigned char>(other[i + channel])) > 2) {
                ++different;
                break;
            }
        }
    }
    return different;
}
constexpr size_t kSeamPixels = 64;

std::string Bytes(const std::vector<DWORD>& pixels) {
    return std::string(reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(DWORD));
}

std::wstring LonePicturePath() {
    const std::string path = Env("TAMSEL_LONE_PICTURE");
    return std::wstring(path.begin(), path.end());
}

// Where the lone monitor shows the orange browser button ("btnBrowser"): the box of its
// orange pixels, in the picture's coordinates.
RECT OrangeButtonIn(const std::string& picture, int width) {
    RECT box = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    const auto* pixels = reinterpret_cast<const DWORD*>(picture.data());
    for (size_t i = 0; i < picture.size() / sizeof(DWORD); ++i) {
        const DWORD r = (pixels[i] >> 16) & 0xFF, g = (pixels[i] >> 8) & 0xFF, b = pixels[i] & 0xFF;
        if (r < 0xF0 || g < 0x80 || g > 0xC8 || b > 0x60) continue;
        const LONG x = static_cast<LONG>(i % width), y = static_cast<LONG>(i / width);
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    }
    return box;
}

void CleanUp() {
    testing_support::KillProcesses(L"Zelvo.exe");
    testing_support::KillProcessesTogether({L"Tamsel.exe", L"Warvel.exe"});
    desktop_testing::RemoveKidSettings();
}

// The reference: the desktop on a lone monitor of the primary's size, no countdown. Run by
// the script on its one-monitor display before the two-monitor runs.
TEST(LoneMonitor, ThePictureOfTheDesktop) {
    CleanUp();
    ASSERT_FALSE(LonePicturePath().empty()) << "TAMSEL_LONE_PICTURE is not set: run this through run-two-monitor-tests.sh";
    ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    const Layout layout = MakeLayout(L"lone-monitor", nullptr);
    Process tamsel = testing_support::Start(layout.Exe());
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    const RECT primary = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Drawn once two looks, each taken when the window was drawn, agree.
    std::vector<DWORD> picture = PrimaryPicture(window, primary), before;
    WaitUntil(
        [&] {
            before = picture;
            picture = PrimaryPicture(window, primary);
            return picture == before;
        });
    ASSERT_TRUE(Drawn(picture));
    ASSERT_TRUE(testing_support::WriteFileBytes(LonePicturePath(), Bytes(picture)));
    tamsel.Kill();
}

class TwoMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        CleanUp();
        const std::string second = Env("TAMSEL_SECOND_MONITOR");
        const size_t blank = second.find(' ');
        ASSERT_NE(blank, std::string::npos) << "TAMSEL_SECOND_MONITOR is not set: run this through run-two-monitor-tests.sh";
        ASSERT_TRUE(ReadMonitors(monitors)) << "the system does not report two monitors";
        const RECT expected =
            ExpectedSecond(second.substr(0, blank), ParseSize(Env("TAMSEL_PRIMARY_SIZE")), ParseSize(second.substr(blank + 1)));
        ASSERT_TRUE(EqualRect(&monitors.second, &expected)) << "not the second monitor the script set up: " << second;
        ASSERT_TRUE(shell.Ready());
        // Its "Progman" would lie over the desktop's corner, where a lone monitor has none.
        warvel_harness::SetShown(FindWindowW(L"Progman", nullptr), false);
        const std::vector<HWND> secondaries = warvel_harness::SecondaryTaskbars();
        ASSERT_FALSE(secondaries.empty());
        secondaryTaskbar = secondaries.front();
        warvel_harness::SetShown(secondaryTaskbar, true);
        taskbar = warvel_harness::WaitForTaskbar();
        ASSERT_NE(taskbar, nullptr);
        warvel_harness::SetShown(taskbar, true);
    }
    void TearDown() override { CleanUp(); }

    // The window covers the virtual screen and its password box lies on the primary monitor.
    void ExpectCoversEveryMonitor(HWND window) {
        RECT rc = {};
        GetWindowRect(window, &rc);
        const RECT screen = VirtualScreen();
        EXPECT_TRUE(EqualRect(&rc, &screen)) << "window (" << rc.left << "," << rc.top << ")-(" << rc.right << ","
                                             << rc.bottom << ")";
        HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
        ASSERT_NE(edit, nullptr);
        RECT box = {};
        GetWindowRect(edit, &box);
        EXPECT_TRUE(Inside(box, monitors.primary)) << "the password box at (" << box.left << "," << box.top << ")";
    }

    // What the primary monitor shows is what a lone monitor of its size shows. Otherwise the
    // picture is kept beside the lone one (".two"), to be looked at.
    void ExpectPrimaryAsLone(HWND window) {
        const std::string lone = testing_support::ReadFileBytes(LonePicturePath());
        ASSERT_FALSE(lone.empty()) << "no picture of a lone monitor";
        // A loaded machine may take a while over the first paint of the whole window.
        std::string primary;
        size_t different = 0;
        WaitUntil(
            [&] {
                primary = Bytes(PrimaryPicture(window, monitors.primary));
                different = DifferentPixels(primary, lone);
                return different <= kSeamPixels;
            });
        EXPECT_LE(different, kSeamPixels) << "the primary monitor does not show what a lone monitor of its size shows";
        if (different > kSeamPixels) testing_support::WriteFileBytes(LonePicturePath() + L".two", primary);
    }

    Monitors monitors;
    warvel_harness::FakeShell shell{L"--secondary-taskbars"};
    HWND secondaryTaskbar = nullptr;
    HWND taskbar = nullptr;
};

TEST_F(TwoMonitorTest, UseAndRestCoverEveryMonitorWithTheContentOnThePrimaryAsOnALoneMonitor) {
    const Layout layout = MakeLayout(L"two-monitors", nullptr);
    Process tamsel = testing_support::Start(layout.Exe());  // no settings: no countdown
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(testing_support::WaitDrawn(window)) << "the desktop was not drawn";
    ExpectCoversEveryMonitor(window);
    EXPECT_FALSE(Topmost(window));
    EXPECT_FALSE(IsShown(secondaryTaskbar));
    EXPECT_FALSE(IsShown(taskbar));

    // Use: the browser buttons and everything else where a lone monitor has them.
    ExpectPrimaryAsLone(window);
    std::vector<DWORD> useMiddles[2];
    const RECT* each[2] = {&monitors.primary, &monitors.second};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "primary monitor, use" : "second monitor, use");
        EXPECT_EQ(SeenAt(*each[i]), window);
        useMiddles[i] = ScreenPixels(MiddleOf(*each[i]));
        EXPECT_TRUE(Drawn(useMiddles[i]));
    }

    // Rest: no use time at all, so the rest begins at the first tick.
    desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 0, "timeRest": 1})");
    EXPECT_EQ(testing_support::RunAndWait(layout.Exe() + L" --timeEnabled=true", kDeadlineMs), 0u);
    ASSERT_TRUE(WaitUntil([&] { return Topmost(window); })) << "no rest began";
    ASSERT_TRUE(testing_support::WaitDrawn(window)) << "the rest was not drawn";
    ExpectCoversEveryMonitor(window);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "primary monitor, rest" : "second monitor, rest");
        EXPECT_EQ(SeenAt(*each[i]), window);
        EXPECT_TRUE(WaitUntil([&] { return ScreenPixels(MiddleOf(*each[i])) != useMiddles[i]; }))
            << "the middle still shows the use scene";
        EXPECT_TRUE(Drawn(ScreenPixels(MiddleOf(*each[i]))));
    }
    // The second monitor's countdown ticks across its middle.
    RECT across = MiddleOf(monitors.second);
    across.left = monitors.second.left;
    across.right = monitors.second.right;
    const std::vector<DWORD> now = ScreenPixels(across);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixels(across) != now; }))
        << "no countdown ticks on the second monitor";
    EXPECT_FALSE(IsShown(secondaryTaskbar));
}

TEST_F(TwoMonitorTest, ThePasswordTypedOnThePrimaryEndsTheDesktopAndGivesBackEveryTaskbar) {
    const Layout layout = MakeLayout(L"two-monitors-exit", nullptr);
    Process tamsel = testing_support::Start(layout.Exe());
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !IsShown(secondaryTaskbar); }));
    HWND edit = FocusPasswordBox(window);
    ASSERT_NE(edit, nullptr);
    testing_support::TypeText(L"480917");
    testing_support::PressKey(VK_RETURN);
    EXPECT_EQ(tamsel.Wait(kDeadlineMs), 0u);
    EXPECT_TRUE(IsShown(secondaryTaskbar));
    EXPECT_TRUE(IsShown(taskbar));
}

// The button lies where the lone monitor has it, on the primary, and takes the click there.
TEST_F(TwoMonitorTest, TheBrowserButtonOnThePrimaryOpensTheBrowser) {
    const RECT button = OrangeButtonIn(testing_support::ReadFileBytes(LonePicturePath()),
                                       monitors.primary.right - monitors.primary.left);
    ASSERT_GT(button.right - button.left, 100) << "no orange button in the picture of a lone monitor";
    ASSERT_GT(button.bottom - button.top, 100) << "no orange button in the picture of a lone monitor";
    const Layout layout = MakeLayout(L"two-monitors-browser", nullptr);
    ASSERT_TRUE(testing_support::CopyFileTo(testing_support::BinPath(L"standin-maker.exe"), layout.Browser()));
    Process tamsel = testing_support::Start(layout.Exe());
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(testing_support::WaitDrawn(window)) << "the desktop was not drawn";
    // The same place on the second monitor shows the scene, which takes no click.
    testing_support::ClickAt(monitors.second.left + (button.left + button.right) / 2,
                             monitors.second.top + (button.top + button.bottom) / 2);
    testing_support::QuietWindow(1000);
    EXPECT_TRUE(testing_support::ReadFileBytes(layout.Browser() + L".trace").empty())
        << "a click on the second monitor started the browser";
    testing_support::ClickAt(monitors.primary.left + (button.left + button.right) / 2,
                             monitors.primary.top + (button.top + button.bottom) / 2);
    EXPECT_TRUE(WaitUntil([&] { return !testing_support::ReadFileBytes(layout.Browser() + L".trace").empty(); }))
        << "the browser did not start";
}

TEST_F(TwoMonitorTest, TheGuardiansHotKeyEndsTheDesktopAndGivesBackEveryTaskbar) {
    // The real guardian, signed by the maker as it was linked.
    const Layout layout = MakeLayout(L"two-monitors-hotkey", L"Warvel.exe");
    Process tamsel = testing_support::Start(layout.Exe() + L" --start=true");
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(testing_support::WaitGuardModeRunning()) << "the guardian did not come to guard mode";
    ASSERT_TRUE(WaitUntil([&] { return !IsShown(secondaryTaskbar); }));
    // Pressed again should the keys have gone astray.
    for (int attempt = 0; attempt < 3 && tamsel.Wait(0) == STILL_ACTIVE; ++attempt) {
        testing_support::PressChord({VK_CONTROL, VK_MENU, 'K'});
        tamsel.Wait(kDeadlineMs / 3);
    }
    EXPECT_NE(tamsel.Wait(0), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(WaitUntil([&] { return IsShown(secondaryTaskbar) && IsShown(taskbar); }));
}

// The notice before a rest shows in the primary monitor's work area, beside the taskbar a
// child knows, whichever way the other monitor lies.
TEST_F(TwoMonitorTest, TheRestNoticeShowsOnThePrimaryMonitor) {
    desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 2, "timeRest": 1})");
    const Layout layout = MakeLayout(L"two-monitors-notice", nullptr);
    Process tamsel = testing_support::Start(layout.Exe());
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    // The window shows before it reads the settings; ticks before that would start no count.
    ASSERT_TRUE(testing_support::WaitDrawn(window)) << "the desktop was not drawn";
    // The use countdown, sped up: ticks of its own timer until the time left crosses a minute.
    HWND notice = nullptr;
    for (int i = 0; i < 70 && !notice; ++i) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(window, WM_TIMER, a::kUseTimerId, 0, SMTO_ABORTIFHUNG, kDeadlineMs, &ignored);
        notice = FindWindowW(a::kRestNoticeClass, nullptr);
        if (notice && !IsWindowVisible(notice)) notice = nullptr;
    }
    ASSERT_NE(notice, nullptr) << "no notice after the time left crossed a minute";
    RECT work = {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    RECT rc = {};
    GetWindowRect(notice, &rc);
    EXPECT_TRUE(Inside(work, monitors.primary));
    EXPECT_TRUE(Inside(rc, work)) << "the notice at (" << rc.left << "," << rc.top << ")-(" << rc.right << ","
                                  << rc.bottom << ")";
}

// A change of the monitors. This X server joins its monitors with Xinerama, which cannot
// change their layout or size while it runs (no RandR beside it), so this is the stand-in:
// the window is put where an older layout had it (the primary alone), as a stale placement,
// then WM_DISPLAYCHANGE arrives as the system sends it after a change. The window must
// cover the monitors as they are now, with the content on the primary.
TEST_F(TwoMonitorTest, ADisplayChangeCoversTheMonitorsAsTheyAreNow) {
    const Layout layout = MakeLayout(L"two-monitors-change", nullptr);
    Process tamsel = testing_support::Start(layout.Exe());
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    const RECT& stale = monitors.primary;
    ASSERT_TRUE(SetWindowPos(window, nullptr, stale.left, stale.top, stale.right - stale.left, stale.bottom - stale.top,
                             SWP_NOZORDER | SWP_NOACTIVATE));
    RECT rc = {};
    GetWindowRect(window, &rc);
    ASSERT_TRUE(EqualRect(&rc, &stale));

    const RECT screen = VirtualScreen();
    DWORD_PTR ignored = 0;
    ASSERT_NE(SendMessageTimeoutW(window, WM_DISPLAYCHANGE, 32,
                                  MAKELPARAM(screen.right - screen.left, screen.bottom - screen.top), SMTO_ABORTIFHUNG,
                                  kDeadlineMs, &ignored),
              0);
    ExpectCoversEveryMonitor(window);
    ASSERT_TRUE(testing_support::WaitDrawn(window)) << "the desktop was not drawn again";
    ExpectPrimaryAsLone(window);
    EXPECT_EQ(tamsel.Wait(0), static_cast<DWORD>(STILL_ACTIVE));
}

}  // namespace
