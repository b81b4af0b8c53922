// The use and rest countdowns of a real frame, driven tick by tick with WM_TIMER: what the
// window shows and does (labels, buttons, timers, the z-order, browser starts) as the
// countdown's steps are taken. The countdown's rules themselves are its table's
// (use_rest_countdown_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "frame_fixture.h"
#include "input.h"
#include "test_support.h"
#include "top_level_windows.h"

namespace {

using desktop_testing::BrowserStarts;
using desktop_testing::DesktopFrameTest;
using desktop_testing::PlaceBrowser;
using desktop_testing::WriteKidSettings;

class CountdownTest : public DesktopFrameTest {
protected:
    void SetUp() override {
        DesktopFrameTest::SetUp();
        PlaceBrowser(L"standin-maker.exe");
    }

    void ExpectUseMode() {
        EXPECT_TRUE(Visible(L"lytUseTimer"));
        EXPECT_TRUE(Visible(L"btnOk"));
        EXPECT_FALSE(Visible(L"lytRestTimer"));
        EXPECT_FALSE(Visible(L"btnOkRest"));
        EXPECT_FALSE(Topmost());
        EXPECT_TRUE(TimerRunning(a::kUseTimerId));
        EXPECT_FALSE(TimerRunning(a::kRestTimerId));
        EXPECT_EQ(frame->Countdown().Mode(), a::CountdownMode::Use);
    }
    void ExpectRestDisplay() {
        EXPECT_TRUE(Visible(L"lytRestTimer"));
        EXPECT_TRUE(Visible(L"btnOkRest"));
        EXPECT_FALSE(Visible(L"lytUseTimer"));
        EXPECT_FALSE(Visible(L"btnOk"));
        EXPECT_TRUE(Topmost());
        EXPECT_EQ(frame->Countdown().Mode(), a::CountdownMode::Rest);
    }
    void ExpectOff() {
        EXPECT_FALSE(Visible(L"lytUseTimer"));
        EXPECT_FALSE(Visible(L"lytRestTimer"));
        EXPECT_FALSE(Visible(L"btnOkRest"));
        EXPECT_TRUE(Visible(L"btnOk"));
        EXPECT_FALSE(TimerRunning(a::kUseTimerId));
        EXPECT_FALSE(TimerRunning(a::kRestTimerId));
        EXPECT_EQ(frame->Countdown().Mode(), a::CountdownMode::Off);
    }
};

TEST_F(CountdownTest, ThirtyMinutesOfUseThenOneOfRestThenUseAgain) {
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 30, "timeRest": 1})");
    Open();
    EXPECT_EQ(frame->UseSecondsLeft(), 1800);
    ExpectUseMode();
    EXPECT_EQ(Text(L"lblUseTimer"), L"30:00");  // its length before the first tick

    Tick(a::kUseTimerId);
    EXPECT_EQ(Text(L"lblUseTimer"), L"29:59");
    Tick(a::kUseTimerId, 1799);
    EXPECT_EQ(Text(L"lblUseTimer"), L"00:00");
    EXPECT_TRUE(Visible(L"btnOk"));
    EXPECT_FALSE(Topmost());

    Tick(a::kUseTimerId);  // tick 1801
    ExpectRestDisplay();
    EXPECT_EQ(frame->RestSecondsLeft(), 60);
    EXPECT_EQ(Text(L"lblRestTimer"), L"01:00");  // likewise the rest
    EXPECT_TRUE(TimerRunning(a::kRestTimerId));
    EXPECT_FALSE(TimerRunning(a::kUseTimerId));
    EXPECT_EQ(BrowserStarts(), 0);

    Tick(a::kRestTimerId);
    EXPECT_EQ(Text(L"lblRestTimer"), L"00:59");
    Tick(a::kRestTimerId, 59);
    EXPECT_EQ(Text(L"lblRestTimer"), L"00:00");
    EXPECT_TRUE(Topmost());

    Tick(a::kRestTimerId);  // the rest is over
    EXPECT_EQ(frame->UseSecondsLeft(), 1800);
    ExpectUseMode();
    EXPECT_TRUE(testing_support::WaitUntil([] { return BrowserStarts() == 1; })) << "browser starts: " << BrowserStarts();
}

// A browser button focused with Tab takes Space in Use mode; once a rest covers it, it
// takes no key: Space lands in the password box and the browser is not started.
TEST_F(CountdownTest, ARestTakesTheFocusFromTheBrowserButtonItCovers) {
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 0, "timeRest": 5})");
    Open();
    auto toForeground = [&] {
        SetForegroundWindow(hwnd);
        return testing_support::WaitUntil([&] { return GetForegroundWindow() == hwnd; });
    };
    DuiLib::CControlUI* browserButton = Control(L"btnBrowser");
    ASSERT_NE(browserButton, nullptr);
    ASSERT_TRUE(toForeground());
    for (int i = 0; i < 8 && !browserButton->IsFocused(); ++i) {
        testing_support::PressKey(VK_TAB);
        ASSERT_TRUE(testing_support::WaitInputTaken()) << "Tab was not taken";
    }
    ASSERT_TRUE(browserButton->IsFocused());
    testing_support::PressKey(VK_SPACE);
    ASSERT_TRUE(testing_support::WaitUntil([] { return BrowserStarts() == 1; })) << "Space did not reach the button";
    testing_support::KillProcesses(L"Zelvo.exe");  // its window took the foreground
    ASSERT_TRUE(toForeground());
    ASSERT_TRUE(browserButton->IsFocused());

    Tick(a::kUseTimerId);  // the use time is over
    ExpectRestDisplay();
    EXPECT_FALSE(browserButton->IsFocused());
    EXPECT_TRUE(Control(L"ebPwd")->IsFocused());
    ASSERT_TRUE(toForeground());
    testing_support::PressKey(VK_SPACE);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return Text(L"ebPwd") == L" "; })) << "Space went elsewhere";
    testing_support::QuietWindow(1000);
    EXPECT_EQ(BrowserStarts(), 1);
}

TEST_F(CountdownTest, NinetyMinutesShowHoursUntilTheLastHour) {
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 90, "timeRest": 5})");
    Open();
    Tick(a::kUseTimerId);
    EXPECT_EQ(Text(L"lblUseTimer"), L"1:29:59");
    Tick(a::kUseTimerId, 1799);
    EXPECT_EQ(Text(L"lblUseTimer"), L"1:00:00");
    Tick(a::kUseTimerId);
    EXPECT_EQ(Text(L"lblUseTimer"), L"59:59");
}

TEST_F(CountdownTest, ZeroOrNegativeUseTimeRestsAtTheFirstTick) {
    for (const char* use : {"0", "-2", "-0.5"}) {
        SCOPED_TRACE(use);
        WriteKidSettings(std::string(R"({"timeEnabled": true, "timeRest": 2, "timeUse": )") + use + "}");
        Open();
        EXPECT_TRUE(Visible(L"btnOk"));
        EXPECT_FALSE(Topmost());
        Tick(a::kUseTimerId);
        ExpectRestDisplay();
        EXPECT_EQ(frame->RestSecondsLeft(), 120);
        EXPECT_TRUE(TimerRunning(a::kRestTimerId));
        Close();
    }
}

TEST_F(CountdownTest, WithoutRestTimeTheRestLastsUntilThePassword) {
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 1})");
    Open();
    Tick(a::kUseTimerId, 61);
    ExpectRestDisplay();
    EXPECT_EQ(frame->RestSecondsLeft(), 0);
    EXPECT_FALSE(TimerRunning(a::kRestTimerId));
    EXPECT_EQ(BrowserStarts(), 0);

    // The use countdown restarted by the reload keeps running hidden; running out again
    // keeps the frame in its rest.
    Tick(a::kUseTimerId, 61);
    ExpectRestDisplay();

    static_cast<DuiLib::CEditUI*>(Control(L"ebPwd"))->SetText(L"480917");
    Click(L"btnOkRest");
    EXPECT_FALSE(Topmost());
    EXPECT_TRUE(Visible(L"btnOk"));
    EXPECT_FALSE(Visible(L"btnOkRest"));
    EXPECT_FALSE(Visible(L"lytRestTimer"));
    EXPECT_TRUE(testing_support::WaitUntil([] { return BrowserStarts() == 1; })) << "browser starts: " << BrowserStarts();
}

TEST_F(CountdownTest, TimingOffOrAbsentStartsNoCountdown) {
    for (const char* settings : {R"({"timeEnabled": false, "timeUse": 30, "timeRest": 5})",
                                 R"({"timeUse": 30, "timeRest": 5})", R"({"timeEnabled": 0, "timeUse": 30})",
                                 "null"}) {
        SCOPED_TRACE(settings);
        WriteKidSettings(settings);
        Open();
        ExpectOff();
        EXPECT_FALSE(Topmost());
        EXPECT_EQ(frame->UseSecondsLeft(), 0);
        Close();
    }
}

TEST_F(CountdownTest, DisableInUseModeStopsBothCountdownsAtTheBottom) {
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 30, "timeRest": 5})");
    Open();
    Tick(a::kUseTimerId, 10);
    SendMessageW(hwnd, a::WM_TIMING_DISABLE, 0, 0);
    ExpectOff();
    EXPECT_FALSE(Topmost());
    EXPECT_EQ(frame->UseSecondsLeft(), 1790);  // counters keep their values
}

TEST_F(CountdownTest, DisableDuringARestEndsItAtTheBottom) {
    // Another window, as the browser's would be.
    HWND other = testing_support::CreateProgramWindow(L"OtherProgramWindow", L"other program", 0,
                                                      WS_POPUP | WS_VISIBLE | WS_BORDER, RECT{200, 150, 500, 350});
    ASSERT_NE(other, nullptr);
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 0, "timeRest": 5})");
    Open();
    EXPECT_EQ(testing_support::SeenAtMiddleOf(other), other);
    Tick(a::kUseTimerId);
    ExpectRestDisplay();
    EXPECT_EQ(testing_support::SeenAtMiddleOf(other), hwnd);
    SendMessageW(hwnd, a::WM_TIMING_DISABLE, 0, 0);
    ExpectOff();
    EXPECT_FALSE(Topmost());
    EXPECT_EQ(testing_support::SeenAtMiddleOf(other), other);
    EXPECT_EQ(BrowserStarts(), 0);
    DestroyWindow(other);
}

TEST_F(CountdownTest, EnableWhenOffStartsUseModeFromTheFile) {
    Open();  // no settings file: off
    ExpectOff();
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 20, "timeRest": 5})");
    SendMessageW(hwnd, a::WM_TIMING_ENABLE, 0, 0);
    EXPECT_EQ(frame->UseSecondsLeft(), 1200);
    EXPECT_EQ(frame->RestSecondsLeft(), 300);
    ExpectUseMode();
    Tick(a::kUseTimerId);
    EXPECT_EQ(Text(L"lblUseTimer"), L"19:59");
}

TEST_F(CountdownTest, ARestEndingWithTimingOffShowsNoCountdown) {
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 0, "timeRest": 1})");
    Open();
    Tick(a::kUseTimerId);
    ExpectRestDisplay();
    WriteKidSettings(R"({"timeEnabled": false})");
    Tick(a::kRestTimerId, 61);
    ExpectOff();
    EXPECT_FALSE(Topmost());
    EXPECT_TRUE(testing_support::WaitUntil([] { return BrowserStarts() == 1; })) << "browser starts: " << BrowserStarts();
}

// The file gone at both ends of a rest and at the next one's start: every period still
// gets the length last read, the next rest ends by itself, and the default-password hint
// says which password now holds.
TEST_F(CountdownTest, WithoutSettingsFileEveryPeriodKeepsTheLengthLastRead) {
    WriteKidSettings(R"({"mdPwd": "0123456789abcdef0123456789abcdef", "timeEnabled": true, "timeUse": 2, "timeRest": 1})");
    Open();
    EXPECT_EQ(Text(L"lblError"), L"");
    Tick(a::kUseTimerId, 121);
    ExpectRestDisplay();
    desktop_testing::RemoveKidSettings();
    Tick(a::kRestTimerId, 61);
    EXPECT_EQ(frame->UseSecondsLeft(), 120);
    ExpectUseMode();
    EXPECT_NE(Text(L"lblError").find(L"480917"), std::wstring::npos) << "message line: " << Text(L"lblError");
    Tick(a::kUseTimerId, 121);
    ExpectRestDisplay();
    EXPECT_EQ(frame->RestSecondsLeft(), 60);
    EXPECT_TRUE(TimerRunning(a::kRestTimerId));
    EXPECT_FALSE(TimerRunning(a::kUseTimerId));
    Tick(a::kRestTimerId, 61);
    EXPECT_EQ(frame->UseSecondsLeft(), 120);
    ExpectUseMode();
    // Two browser processes start a moment apart: on a loaded machine that takes a while.
    EXPECT_TRUE(testing_support::WaitUntil([] { return BrowserStarts() == 2; }))
        << "browser starts: " << BrowserStarts();
}

// The countdown started at start-up is a real window timer of the frame: its ticks arrive.
TEST_F(CountdownTest, TheUseCountdownTicksByItself) {
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 1, "timeRest": 1})");
    Open();
    ASSERT_EQ(frame->UseSecondsLeft(), 60);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return frame->UseSecondsLeft() < 60; }));
    // One tick or, on a busy machine, a few.
    EXPECT_EQ(Text(L"lblUseTimer"), a::FormatCountdown(frame->UseSecondsLeft()).GetData());
}

TEST_F(CountdownTest, OtherTimerIdsAreIgnored) {
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 0, "timeRest": 5})");
    Open();
    Tick(7);
    Tick(0x1000);
    EXPECT_TRUE(Visible(L"btnOk"));
    EXPECT_FALSE(Topmost());
}

}  // namespace
