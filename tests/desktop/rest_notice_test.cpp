// The rest notice: the crossing rule and the texts as tables, then a real frame driven
// tick by tick with WM_TIMER and its notice window observed as another program would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_fixture.h"
#include "rest_notice.h"
#include "rest_notice_crossing.h"
#include "test_support.h"
#include "top_level_windows.h"

namespace {

using desktop_testing::DesktopFrameTest;
using desktop_testing::WriteKidSettings;
using testing_support::WaitUntil;

// ---------------------------------------------------------------------------
TEST(RestNoticeCrossing, FiresOnlyWhenATickCrossesDownThroughAThreshold) {
    struct Case {
        int before, after, crossed;
    };
    const Case cases[] = {
        {301, 300, 300}, {300, 299, 0},  {360, 359, 0},   // five minutes: the crossing tick only
        {61, 60, 60},    {60, 59, 0},    {120, 119, 0},   // one minute likewise
        {300, 300, 0},   {60, 60, 0},                     // at a threshold without coming from above
        {1, 0, 0},       {0, -1, 0},     {-5, -6, 0},     // the end of the use time is no notice
        {400, 290, 300}, {400, 30, 60},  {3600, 60, 60},  // a jump over both: the lower one
        {299, 400, 0},   {59, 301, 0},                    // upward never
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
        EXPECT_EQ(a::CrossedRestNoticeThreshold(c.before, c.after), c.crossed);
    }
}

TEST(RestNoticeText, TellsTheRealTimeLeftInEnglishAndChinese) {
    struct Case {
        int seconds;
        bool chinese;
        const wchar_t* headline;
        const wchar_t* sentence;
    };
    const Case cases[] = {
        {300, false, L"5 minutes left", L"5 minutes left, then it's time for a rest."},
        {60, false, L"1 minute left", L"1 minute left, then it's time for a rest."},
        {89, false, L"1 minute left", L"1 minute left, then it's time for a rest."},
        {90, false, L"2 minutes left", L"2 minutes left, then it's time for a rest."},
        {59, false, L"Less than a minute left", L"Less than a minute left, then it's time for a rest."},
        {300, true, L"还剩 5 分钟", L"还剩 5 分钟，然后就该休息一下啦～"},
        {60, true, L"还剩 1 分钟", L"还剩 1 分钟，然后就该休息一下啦～"},
        {150, true, L"还剩 3 分钟", L"还剩 3 分钟，然后就该休息一下啦～"},
        {20, true, L"不到 1 分钟", L"不到 1 分钟，然后就该休息一下啦～"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << (c.chinese ? " zh" : " en"));
        const a::RestNoticeText text = a::MakeRestNoticeText(c.seconds, c.chinese);
        EXPECT_EQ(text.headline, c.headline);
        EXPECT_EQ(text.sentence, c.sentence);
        EXPECT_EQ(text.sentence, text.headline + (c.chinese ? L"，" : L", ") + text.line);
    }
}

// ---------------------------------------------------------------------------
// The notice window of this process when it shows, else null.
HWND ShownNotice() {
    HWND notice = FindWindowW(a::kRestNoticeClass, nullptr);
    return notice && IsWindowVisible(notice) ? notice : nullptr;
}

std::wstring TitleOf(HWND hwnd) {
    wchar_t title[256] = {};
    GetWindowTextW(hwnd, title, 256);
    return title;
}

class RestNoticeTest : public DesktopFrameTest {
protected:
    // Use ticks until the notice shows; 0 when it never does within `limit` ticks.
    int TicksUntilNotice(int limit) {
        for (int i = 1; i <= limit; ++i) {
            Tick(a::kUseTimerId);
            if (ShownNotice()) return i;
        }
        return 0;
    }
    // What the notice's own timer does when it runs out.
    static void EndNoticeTimer() {
        if (HWND notice = ShownNotice()) SendMessageW(notice, WM_TIMER, a::kRestNoticeTimerId, 0);
    }
};

// A use period, scripted: use and rest ticks, reloads by WM_TIMING_ENABLE, WM_TIMING_DISABLE.
struct Step {
    enum Kind { UseTicks, RestTicks, Enable, Disable } kind;
    int ticks;
    const char* settings;  // written before Enable
};
Step Use(int ticks) { return {Step::UseTicks, ticks, nullptr}; }
Step Rest(int ticks) { return {Step::RestTicks, ticks, nullptr}; }
Step Enable(const char* settings) { return {Step::Enable, 0, settings}; }
Step Disable() { return {Step::Disable, 0, nullptr}; }

// A notice seen after the given use tick (counted over the whole script), with the use
// seconds left at that moment.
struct Seen {
    int useTick;
    int secondsLeft;
    bool operator==(const Seen& other) const {
        return useTick == other.useTick && secondsLeft == other.secondsLeft;
    }
};
void PrintTo(const Seen& seen, std::ostream* out) {
    *out << "{tick " << seen.useTick << ", " << seen.secondsLeft << " s left}";
}

TEST_F(RestNoticeTest, FiresAtTheCrossingsThatEachUsePeriodReaches) {
    struct Case {
        const char* name;
        const char* settings;
        std::vector<Step> script;
        std::vector<Seen> expected;
    };
    const char* six = R"({"timeEnabled": true, "timeUse": 6, "timeRest": 1})";
    const Case cases[] = {
        {"1 minute: neither threshold exceeded, in two periods", R"({"timeEnabled": true, "timeUse": 1, "timeRest": 1})",
         {Use(61), Rest(61), Use(61)}, {}},
        {"3 minutes: only the one-minute notice", R"({"timeEnabled": true, "timeUse": 3, "timeRest": 1})",
         {Use(181)}, {{120, 60}}},
        {"5 minutes: five is never exceeded", R"({"timeEnabled": true, "timeUse": 5, "timeRest": 1})",
         {Use(301)}, {{240, 60}}},
        {"6 minutes: both", six, {Use(361)}, {{60, 300}, {300, 60}}},
        {"60 minutes: both, near the end", R"({"timeEnabled": true, "timeUse": 60, "timeRest": 1})",
         {Use(3601)}, {{3300, 300}, {3540, 60}}},
        {"a new use period after a rest fires again, none during the rest", six,
         {Use(361), Rest(61), Use(361)}, {{60, 300}, {300, 60}, {421, 300}, {661, 60}}},
        {"reload to 3 minutes before the crossing: five never exceeded afresh", six,
         {Use(30), Enable(R"({"timeEnabled": true, "timeUse": 3, "timeRest": 1})"), Use(181)}, {{150, 60}}},
        {"reload after the five-minute notice: a new crossing in the new period", six,
         {Use(90), Enable(six), Use(361)}, {{60, 300}, {150, 300}, {390, 60}}},
        {"timing off, then on again: afresh", six,
         {Use(30), Disable(), Enable(six), Use(361)}, {{90, 300}, {330, 60}}},
        {"a rest without rest time: the hidden use countdown warns of nothing",
         R"({"timeEnabled": true, "timeUse": 3})", {Use(181), Use(181)}, {{120, 60}}},
        {"no use time: nothing", R"({"timeEnabled": true, "timeUse": 0, "timeRest": 1})",
         {Use(1), Rest(61), Use(1)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteKidSettings(c.settings);
        Open();
        ASSERT_NE(hwnd, nullptr);
        std::vector<Seen> seen;
        int useTick = 0;
        // After every tick: a notice that shows is recorded, checked, and sent its own timer's
        // end, so that any later one is a notice of its own.
        auto look = [&] {
            HWND notice = ShownNotice();
            if (!notice) return;
            seen.push_back({useTick, frame->UseSecondsLeft()});
            EXPECT_EQ(TitleOf(notice), a::MakeRestNoticeText(frame->UseSecondsLeft(), frame->ChineseUi()).sentence);
            SendMessageW(notice, WM_TIMER, a::kRestNoticeTimerId, 0);
            EXPECT_FALSE(IsWindow(notice)) << "the notice's own timer did not take it away";
        };
        for (const Step& step : c.script) {
            switch (step.kind) {
            case Step::UseTicks:
                for (int i = 0; i < step.ticks; ++i) {
                    Tick(a::kUseTimerId);
                    ++useTick;
                    look();
                }
                break;
            case Step::RestTicks:
                for (int i = 0; i < step.ticks; ++i) {
                    Tick(a::kRestTimerId);
                    look();
                }
                break;
            case Step::Enable:
                WriteKidSettings(step.settings);
                SendMessageW(hwnd, a::WM_TIMING_ENABLE, 0, 0);
                break;
            case Step::Disable:
                SendMessageW(hwnd, a::WM_TIMING_DISABLE, 0, 0);
                break;
            }
        }
        EXPECT_EQ(seen, c.expected);
        Close();
    }
}

// At the crossing the file is read again: a parent who switched timing off there gets no
// promise of a rest that will not come; a file that cannot be read changes nothing.
TEST_F(RestNoticeTest, ShowsUnlessTheFileSaysTimingIsOffAtTheCrossing) {
    const struct {
        const char* name;
        const char* settings;  // at the crossing; nullptr: nothing at the path
        bool folder;           // "Kid Settings" a folder instead
        bool shows;
    } cases[] = {
        {"timing still on", R"({"timeEnabled": true, "timeUse": 30, "timeRest": 1})", false, true},
        {"timing off", R"({"timeEnabled": false, "timeUse": 2, "timeRest": 1})", false, false},
        {"timeEnabled absent", R"({"timeUse": 2, "timeRest": 1})", false, false},
        {"null root", "null", false, false},
        {"nothing at the path", nullptr, false, true},
        {"a folder at the path", nullptr, true, true},
        {"not JSON", "{\"timeEnabled\": fal", false, true},
        {"empty", "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteKidSettings(R"({"timeEnabled": true, "timeUse": 2, "timeRest": 1})");
        Open();
        ASSERT_EQ(TicksUntilNotice(59), 0);
        desktop_testing::RemoveKidSettings();
        if (c.settings) WriteKidSettings(c.settings);
        if (c.folder) {
            ASSERT_TRUE(CreateDirectoryW(desktop_testing::KidSettingsFile().c_str(), nullptr));
        }
        Tick(a::kUseTimerId);  // 60 seconds left
        EXPECT_EQ(frame->UseSecondsLeft(), 60);
        EXPECT_EQ(ShownNotice() != nullptr, c.shows);
        EndNoticeTimer();
        Close();
        desktop_testing::RemoveKidSettings();
    }
}

TEST_F(RestNoticeTest, LiesAboveEverythingInTheWorkAreaCornerWithoutTakingFocusOrClicks) {
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 6, "timeRest": 1})");
    Open();
    ASSERT_TRUE(testing_support::WaitDrawn(hwnd)) << "the desktop was not drawn";

    // A window of another program over the corner where the notice shows, with the focus.
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    HWND other = testing_support::CreateProgramWindow(L"RestNoticeOtherProgram", L"other program", 0,
                                                      WS_POPUP | WS_VISIBLE,
                                                      RECT{work.right - 700, work.bottom - 400, work.right, work.bottom});
    ASSERT_NE(other, nullptr);
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 300, 30, other, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(testing_support::TakeForeground(other, edit)) << "the other program did not take the focus";

    ASSERT_EQ(TicksUntilNotice(60), 60);
    HWND notice = ShownNotice();
    testing_support::QuietWindow(300);  // the notice takes no focus, not even late

    EXPECT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(GetFocus(), edit);
    const LONG_PTR ex = GetWindowLongPtrW(notice, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(ex & WS_EX_NOACTIVATE);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW) << "no taskbar button";
    EXPECT_EQ(ex & (WS_EX_LAYERED | WS_EX_TRANSPARENT), WS_EX_LAYERED | WS_EX_TRANSPARENT);
    EXPECT_EQ(GetWindow(notice, GW_OWNER), nullptr) << "an owner would be lifted with it";
    EXPECT_EQ(GetTopWindow(nullptr), notice);
    EXPECT_FALSE(Topmost()) << "the desktop stays where it was";

    // Bottom right of the work area, a DPI-scaled margin from its edges.
    HDC screen = GetDC(nullptr);
    const int margin = MulDiv(24, GetDeviceCaps(screen, LOGPIXELSY), 96);
    ReleaseDC(nullptr, screen);
    RECT rc = {};
    GetWindowRect(notice, &rc);
    EXPECT_EQ(rc.right, work.right - margin);
    EXPECT_EQ(rc.bottom, work.bottom - margin);
    EXPECT_GT(rc.right - rc.left, 0);
    EXPECT_GT(rc.bottom - rc.top, 0);

    // A click on it lands in the window beneath.
    const POINT middle = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    EXPECT_EQ(GetAncestor(WindowFromPoint(middle), GA_ROOT), other);
    DestroyWindow(other);
}

TEST_F(RestNoticeTest, GoesAwayAtOnceWhenTheRestBegins) {
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 2, "timeRest": 1})");
    Open();
    ASSERT_EQ(TicksUntilNotice(60), 60);
    HWND notice = ShownNotice();
    Tick(a::kUseTimerId, 60);
    EXPECT_EQ(ShownNotice(), notice) << "the notice stays while the use time runs";
    Tick(a::kUseTimerId);  // the rest begins
    EXPECT_TRUE(Topmost());
    EXPECT_FALSE(IsWindow(notice));
}

TEST_F(RestNoticeTest, GoesAwayAtOnceWhenTimingIsSwitchedOffOrReloaded) {
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 2, "timeRest": 1})");
    Open();
    ASSERT_EQ(TicksUntilNotice(60), 60);
    SendMessageW(hwnd, a::WM_TIMING_DISABLE, 0, 0);
    EXPECT_EQ(ShownNotice(), nullptr);

    // Back on with more time: the countdown starts afresh and "1 minute left" no longer holds.
    SendMessageW(hwnd, a::WM_TIMING_ENABLE, 0, 0);
    ASSERT_EQ(TicksUntilNotice(60), 60);
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 30, "timeRest": 1})");
    SendMessageW(hwnd, a::WM_TIMING_ENABLE, 0, 0);
    EXPECT_EQ(ShownNotice(), nullptr);
    EXPECT_EQ(frame->UseSecondsLeft(), 1800);
}

TEST_F(RestNoticeTest, GoesAwayWithTheDesktop) {
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 2, "timeRest": 1})");
    Open();
    ASSERT_EQ(TicksUntilNotice(60), 60);
    HWND notice = ShownNotice();
    EXPECT_TRUE(Close().windowGone);
    EXPECT_FALSE(IsWindow(notice));
}

TEST_F(RestNoticeTest, GoesAwayByItselfAfterAboutTenSeconds) {
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 2, "timeRest": 1})");
    Open();
    ASSERT_EQ(TicksUntilNotice(60), 60);
    // Only the notice's own timer may end it here: the frame's countdown stops.
    KillTimer(hwnd, a::kUseTimerId);
    HWND notice = ShownNotice();
    const DWORD shown = GetTickCount();
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(notice); }));
    const DWORD lasted = GetTickCount() - shown;
    EXPECT_GE(lasted, 9000u);
    EXPECT_LE(lasted, 12500u);
    EXPECT_EQ(frame->UseSecondsLeft(), 60);
}

TEST_F(RestNoticeTest, ASkinWithoutTheNoticeShowsNoneAndTheCountdownGoesOn) {
    const std::wstring skin = testing_support::FreshTempDir(L"skin-without-notice");
    ASSERT_TRUE(testing_support::CopyTree(desktop_testing::TestSkinDir(), skin));
    ASSERT_TRUE(DeleteFileW((skin + L"\\xml\\restnotice.xml").c_str()));
    desktop_testing::UseSkin(skin);
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 2, "timeRest": 1})");
    Open();
    EXPECT_EQ(TicksUntilNotice(120), 0);
    EXPECT_EQ(FindWindowW(a::kRestNoticeClass, nullptr), nullptr);
    Tick(a::kUseTimerId);
    EXPECT_TRUE(Topmost()) << "the rest begins as ever";
}

// Runs once more per Chinese UI language (tests/desktop/CMakeLists.txt).
TEST_F(RestNoticeTest, SpeaksTheUiLanguage) {
    const bool chinese = a::IsChineseUiLanguage(GetUserDefaultUILanguage());
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 10, "timeRest": 1})");
    Open();
    ASSERT_EQ(frame->ChineseUi(), chinese);
    ASSERT_EQ(TicksUntilNotice(300), 300);
    EXPECT_EQ(TitleOf(ShownNotice()),
              chinese ? L"还剩 5 分钟，然后就该休息一下啦～" : L"5 minutes left, then it's time for a rest.");
    EndNoticeTimer();
    ASSERT_EQ(TicksUntilNotice(240), 240);
    EXPECT_EQ(TitleOf(ShownNotice()),
              chinese ? L"还剩 1 分钟，然后就该休息一下啦～" : L"1 minute left, then it's time for a rest.");
}

}  // namespace
