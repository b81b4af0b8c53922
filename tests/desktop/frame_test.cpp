// The desktop window in the test process: placement, taskbar, controls and captions,
// message routing, the browser buttons, the ways out and a skin that lacks controls.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame_fixture.h"
#include "test_support.h"
#include "top_level_windows.h"

namespace {

using desktop_testing::BrowserStarts;
using desktop_testing::DesktopFrameTest;
using desktop_testing::PlaceBrowser;
using desktop_testing::RemoveBrowser;
using testing_support::ShownTaskbar;

using FrameTest = DesktopFrameTest;

TEST_F(FrameTest, CoversTheVirtualScreenAtTheBottomWithTheTaskbarHidden) {
    HWND taskbar = ShownTaskbar();
    ASSERT_NE(taskbar, nullptr) << "no Shell_TrayWnd in this prefix";
    // Wine's taskbar may have no height: it gets one, as on Windows, and its own back after.
    RECT original = {};
    ASSERT_TRUE(GetWindowRect(taskbar, &original));
    // A known height lets the bottom bar be checked against a fixed number rather than whatever
    // the shell uses.
    constexpr int kTaskbarHeight = 40;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_TRUE(MoveWindow(taskbar, 0, screenHeight - kTaskbarHeight, screenWidth, kTaskbarHeight, FALSE));
    Open();
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    // The frame must span the whole virtual screen starting from 0,0, not just the primary
    // monitor.
    EXPECT_EQ(rc.right - rc.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(rc.bottom - rc.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_FALSE(Topmost());
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    EXPECT_STREQ(title, a::kWindowTitle);
    EXPECT_EQ(FindWindowW(nullptr, a::kWindowTitle), hwnd);
    // Walks the z-order beneath the frame: every window below it must be hidden, so nothing can
    // show through.
    for (HWND below = GetWindow(hwnd, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
        EXPECT_FALSE(IsWindowVisible(below)) << "a visible window lies below the desktop";
    EXPECT_FALSE(IsWindowVisible(taskbar));

    // At the starting DPI the bottom bar takes the taskbar's 40 pixels.
    EXPECT_EQ(Control(L"lytBottom")->GetFixedHeight(), kTaskbarHeight);
    // A live DPI change: the shell scales its taskbar with everything else, and so does the
    // bottom bar; back at the first DPI it has the taskbar's height again.
    const int dpi = DuiLib::CPaintManagerUI::GetSystemDpi();
    // The DPI goes to 1.5 times its value and then back. At 96 DPI, for example, the bar must
    // become MulDiv(40, 144, 96) = 60 and then 40 again.
    for (const int newDpi : {dpi * 3 / 2, dpi}) {
        // Both halves of wParam carry the new DPI. lParam is 0, so no suggested rectangle reaches
        // the handler.
        SendMessageW(hwnd, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(newDpi, newDpi), 0);
        EXPECT_EQ(Control(L"lytBottom")->GetFixedHeight(), MulDiv(kTaskbarHeight, newDpi, dpi)) << "at " << newDpi;
        const RECT bottom = Control(L"lytBottom")->GetPos();
        // The laid-out rectangle is checked as well as the fixed height, so the layout must
        // already be redone when SendMessage returns.
        EXPECT_EQ(bottom.bottom - bottom.top, MulDiv(kTaskbarHeight, newDpi, dpi)) << "at " << newDpi;
    }

    EXPECT_TRUE(Close().quitPosted);
    EXPECT_TRUE(IsWindowVisible(taskbar));
    // The taskbar's original rectangle is put back so later tests see the shell as it was.
    MoveWindow(taskbar, original.left, original.top, original.right - original.left, original.bottom - original.top,
               FALSE);
}

TEST_F(FrameTest, StartsWithTheExitButtonOnlyAndTheDefaultPasswordHint) {
    Open();
    EXPECT_TRUE(Visible(L"btnOk"));
    EXPECT_FALSE(Visible(L"btnOkRest"));
    EXPECT_FALSE(Visible(L"lytUseTimer"));
    EXPECT_FALSE(Visible(L"lytRestTimer"));
    // With no settings file (SetUp removed it), the digest must equal this fixed string.
    EXPECT_EQ(frame->PwdDigest(), "77d0519ffcd68b8a025ea278c4382220");
}

TEST_F(FrameTest, CustomMessagesAreHandledByTheTable) {
    Open();
    const struct {
        UINT message;
        WPARAM wParam;
        BOOL handled;
    } cases[] = {
        {WM_TIMER, 9, FALSE},  {WM_COPYDATA, 0, TRUE}, {a::WM_TIMING_ENABLE, 0, TRUE},
        {a::WM_TIMING_DISABLE, 0, TRUE}, {WM_USER + 5, 0, FALSE}, {0x9603, 0, FALSE},
    };
    // Each flag starts as the opposite of its expected value, so a handler that never writes it
    // fails. Every case must return 0, and WM_TIMER with id 9 must not be claimed by the table.
    for (const auto& c : cases) {
        BOOL handled = !c.handled;
        EXPECT_EQ(frame->HandleCustomMessage(c.message, c.wParam, 0, handled), 0) << std::hex << c.message;
        EXPECT_EQ(handled, c.handled) << std::hex << c.message;
    }
}

TEST_F(FrameTest, CopyDataIsConsumedAndTheWindowStays) {
    Open();
    const char payload[] = "open something";
    // Type 1, and the whole string including its terminating zero as the payload.
    COPYDATASTRUCT data = {1, sizeof payload, const_cast<char*>(payload)};
    SendMessageW(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    // Gives the frame 100 ms to react before checking that it neither closed nor left its starting
    // screen.
    testing_support::QuietWindow(100);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(Visible(L"btnOk"));
}

TEST_F(FrameTest, SysCloseLeavesWithoutPasswordAndEndsTheGuardian) {
    HWND taskbar = ShownTaskbar();
    ASSERT_NE(taskbar, nullptr) << "no Shell_TrayWnd in this prefix";
    testing_support::Process guardian;
    // The helper's assertions are fatal only inside the helper; this stops the test when the
    // guardian did not start.
    ASSERT_NO_FATAL_FAILURE(desktop_testing::StartStandInGuardian(L"frame-guardian", &guardian));
    Open();
    Click(L"SysClose");
    const desktop_testing::PumpResult closed = WaitClosed();
    EXPECT_TRUE(closed.windowGone);
    EXPECT_TRUE(closed.quitPosted);
    // Wait returns STILL_ACTIVE only if the guardian outlived the deadline.
    EXPECT_NE(guardian.Wait(testing_support::kDeadlineMs), STILL_ACTIVE);
    EXPECT_EQ(testing_support::CountProcesses(L"Warvel.exe"), 0);
    EXPECT_TRUE(IsWindowVisible(taskbar));
}

// At log-off the taskbar and the keys come back before the answer, but the window closes
// only later, from the message loop: the message may arrive while the thread waits inside
// a handler of the frame, which must not find the frame deleted when it resumes.
TEST_F(FrameTest, EndOfSessionGivesTheShellBackAtOnceAndClosesFromTheLoop) {
    HWND taskbar = ShownTaskbar();
    ASSERT_NE(taskbar, nullptr) << "no Shell_TrayWnd in this prefix";
    testing_support::Process guardian;
    ASSERT_NO_FATAL_FAILURE(desktop_testing::StartStandInGuardian(L"frame-end-session", &guardian));
    Open();
    ASSERT_FALSE(IsWindowVisible(taskbar));

    EXPECT_EQ(SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    SendMessageW(hwnd, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);  // cancelled: nothing happens
    // After the cancelled end the guardian must still be running 300 ms later.
    EXPECT_EQ(guardian.Wait(300), STILL_ACTIVE);
    EXPECT_TRUE(IsWindow(hwnd));

    // The session now ends. Right after the send returns, the window and its controls must still
    // exist, while the guardian and the taskbar are handled at once.
    SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(Visible(L"btnOk"));  // the frame and its controls are still there
    EXPECT_NE(guardian.Wait(testing_support::kDeadlineMs), STILL_ACTIVE);
    EXPECT_TRUE(IsWindowVisible(taskbar));
    const desktop_testing::PumpResult closed = WaitClosed();
    EXPECT_TRUE(closed.windowGone);
    EXPECT_TRUE(closed.quitPosted);
}

TEST_F(FrameTest, ClicksOnOtherControlsOrOfOtherKindsDoNothing) {
    PlaceBrowser(L"standin-maker.exe");
    Open();
    DuiLib::TNotifyUI msg = {};
    // A notification type other than a click, even from SysClose or btnBrowser, must be ignored.
    msg.nType = DuiLib::kNotifyClick + 1;
    msg.pSender = Control(L"SysClose");
    frame->Notify(msg);
    msg.pSender = Control(L"btnBrowser");
    frame->Notify(msg);
    // Real clicks, but from controls that carry no click action.
    Click(L"lblError");
    Click(L"lytBottom");
    // 300 ms lets any delayed reaction show before the checks.
    testing_support::QuietWindow(300);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(BrowserStarts(), 0);
}

TEST_F(FrameTest, BrowserButtonsStartOnlyAMakerSignedBrowser) {
    // Each pass opens and closes its own frame and removes the browser, so no pass sees another's
    // trace.
    for (const testing_support::SignedStandIn& c : testing_support::kSignedStandIns) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.file)));
        PlaceBrowser(c.file);
        Open();
        Click(L"btnBrowser");
        // Both buttons are clicked, so a maker-signed browser must start twice.
        Click(L"btnBrowserSys");
        if (c.makerSigned) {
            EXPECT_TRUE(testing_support::WaitUntil([] { return BrowserStarts() == 2; })) << "browser starts: " << BrowserStarts();
            // No arguments, and a second start even when the browser already runs.
            const std::string trace = testing_support::ReadFileBytes(desktop_testing::BrowserPath() + L".trace");
            EXPECT_NE(trace.find("Zelvo.exe|cwd="), std::string::npos) << trace;
        } else {
            // A full second passes, and no start may appear for an unsigned or foreign-signed
            // copy.
            testing_support::QuietWindow(1000);
            EXPECT_EQ(BrowserStarts(), 0);
        }
        Close();
        RemoveBrowser();
    }
}

TEST_F(FrameTest, ASkinWithoutARequiredControlClosesWithoutLockingThePc) {
    HWND taskbar = ShownTaskbar();
    ASSERT_NE(taskbar, nullptr) << "no Shell_TrayWnd in this prefix";
    // The test skin's layout is read once; each pass breaks its own copy.
    const std::string skin = testing_support::ReadFileBytes(desktop_testing::TestSkinDir() + L"\\xml\\desktopframe.xml");
    ASSERT_FALSE(skin.empty());
    for (const char* name : {"ebPwd", "lblError", "btnOk", "btnOkRest", "lblUseTimer", "lytUseTimer",
                             "lblRestTimer", "lytRestTimer"}) {
        SCOPED_TRACE(name);
        std::string broken = skin;
        // Only the first name="..." match is replaced, so the frame can no longer find that
        // control by its name.
        const std::string attribute = std::string("name=\"") + name + "\"";
        const size_t at = broken.find(attribute);
        ASSERT_NE(at, std::string::npos);
        broken.replace(at, attribute.size(), "name=\"renamed\"");
        // A fresh folder for each pass, so no broken file from an earlier pass remains.
        const std::wstring folder = testing_support::FreshTempDir(L"broken-skin");
        CreateDirectoryW((folder + L"\\xml").c_str(), nullptr);
        ASSERT_TRUE(testing_support::WriteFileBytes(folder + L"\\xml\\desktopframe.xml", broken));
        // The broken skin stays in effect for the rest of this test; the next SetUp puts the test
        // skin back.
        desktop_testing::UseSkin(folder);

        Open();
        // Right after Open the taskbar must be visible: the frame either never hid it or gave it
        // back before returning.
        EXPECT_TRUE(IsWindowVisible(taskbar));
        const desktop_testing::PumpResult closed = WaitClosed();
        EXPECT_TRUE(closed.windowGone);
        EXPECT_TRUE(closed.quitPosted);
        EXPECT_TRUE(IsWindowVisible(taskbar));
        // If the frame did not close itself, it is closed here so the next pass starts with clean
        // pointers.
        if (!closed.windowGone) Close();
    }
}

// Registered twice: under an English and under a Chinese UI language (LANG).
TEST_F(FrameTest, LanguageDecidesCaptionsAndMessages) {
    Open();
    // The expected mode comes from the same OS call that the frame's mode is compared against.
    const bool chinese = a::IsChineseUiLanguage(GetUserDefaultUILanguage());
    EXPECT_EQ(frame->ChineseUi(), chinese);
    // The registrations under zh_CN and zh_HK must see the language they ask for.
    wchar_t lang[32] = {};
    GetEnvironmentVariableW(L"LANG", lang, 32);
    // Under zh_HK the LANGID is 0x0C04, which must not count as Chinese.
    if (wcsncmp(lang, L"zh_CN", 5) == 0) {
        EXPECT_TRUE(chinese);
    } else if (wcsncmp(lang, L"zh_HK", 5) == 0) {
        EXPECT_EQ(GetUserDefaultUILanguage(), 0x0C04);
        EXPECT_FALSE(chinese);
    }
    // The static_cast relies on the skin declaring ebPwd as an edit control.
    auto* edit = static_cast<DuiLib::CEditUI*>(Control(L"ebPwd"));
    if (chinese) {
        EXPECT_EQ(Text(L"btnOk"), L"退出桌面");
        EXPECT_EQ(Text(L"btnOkRest"), L"关闭休息倒计时");
        EXPECT_EQ(Text(L"lblRestTimerTip"), L"休息倒计时");
        EXPECT_EQ(Text(L"lblUseTimerTip"), L"使用倒计时：");
        EXPECT_EQ(std::wstring(Control(L"btnBrowser")->GetToolTip().GetData()), L"打开Zelvo");
        // The Chinese hint is only checked to differ from the English one, not for exact text.
        EXPECT_NE(std::wstring(edit->GetTipText().GetData()), L"Password");
        EXPECT_EQ(Text(L"lblError"), L"默认密码：480917 (Zelvo-安全设置-修改密码修改)");
    } else {
        EXPECT_EQ(Text(L"btnOk"), L"Exit desktop");
        EXPECT_EQ(Text(L"btnOkRest"), L"Turn off rest countdown");
        EXPECT_EQ(Text(L"lblRestTimerTip"), L"Rest Countdown");
        EXPECT_EQ(Text(L"lblUseTimerTip"), L"Using countdown:");
        EXPECT_EQ(std::wstring(Control(L"btnBrowser")->GetToolTip().GetData()), L"Open Zelvo");
        EXPECT_EQ(std::wstring(edit->GetTipText().GetData()), L"Password");
        EXPECT_EQ(Text(L"lblError"), L"Default: 480917 (Zelvo-Safe Setting-Password Change)");
    }
    // With an empty password and then a wrong one, each btnOk click replaces lblError with the
    // matching message.
    edit->SetText(L"");
    Click(L"btnOk");
    EXPECT_EQ(Text(L"lblError"), chinese ? L"请输入密码！" : L"Please enter password!");
    edit->SetText(L"wrong");
    Click(L"btnOk");
    EXPECT_EQ(Text(L"lblError"), chinese ? L"密码错误！" : L"Password error!");
}

// Every text of a control and below it: captions, tooltips and the edit's hint.
void CollectTexts(DuiLib::CControlUI* control, std::vector<std::pair<std::wstring, std::wstring>>& out) {
    if (!control) return;
    const std::wstring name = control->GetName().GetData();
    // Visibility is checked for each control on its own: a hidden control adds no texts, but its
    // children are still walked.
    if (control->IsVisible()) {
        out.emplace_back(name, control->GetText().GetData());
        out.emplace_back(name + L" (tooltip)", control->GetToolTip().GetData());
        if (auto* edit = dynamic_cast<DuiLib::CEditUI*>(control)) out.emplace_back(name + L" (hint)", edit->GetTipText().GetData());
    }
    // Recurses depth-first through every container's items in order.
    if (auto* container = dynamic_cast<DuiLib::CContainerUI*>(control))
        for (int i = 0; i < container->GetCount(); ++i) CollectTexts(container->GetItemAt(i), out);
}

bool HasCjk(const std::wstring& text) {
    for (wchar_t ch : text)
        if ((ch >= 0x3000 && ch <= 0x9FFF) || (ch >= 0xFF00 && ch <= 0xFFEF)) return true;
    return false;
}

// The product skin carries Chinese lines everywhere: under an English UI none of them may
// stay on screen, in use or in rest; under a Chinese UI the greeting keeps its Chinese.
TEST_F(FrameTest, LanguageLeavesNoChineseOnAnEnglishScreen) {
    // The product skin, not the test skin, since it is the one that carries the Chinese lines.
    desktop_testing::UseSkin(testing_support::BinPath(L"skin"));
    // No use time and 5 of rest: a single use-timer tick moves the frame into rest.
    desktop_testing::WriteKidSettings(R"({"timeEnabled":true,"timeUse":0,"timeRest":5})");
    Open();
    DuiLib::CControlUI* root = Control(L"lytRoot");
    ASSERT_NE(root, nullptr);
    const bool chinese = frame->ChineseUi();
    EXPECT_EQ(HasCjk(Text(L"lblHello")), chinese) << testing::PrintToString(Text(L"lblHello"));
    std::vector<std::pair<std::wstring, std::wstring>> texts;
    // Texts are collected once in use and again in rest, so the same control may appear twice.
    CollectTexts(root, texts);
    ASSERT_FALSE(Visible(L"lytRestTimer"));
    Tick(a::kUseTimerId);  // no use time: the rest begins
    ASSERT_TRUE(Visible(L"lytRestTimer"));
    CollectTexts(root, texts);
    size_t shown = 0;
    for (const auto& [name, text] : texts) {
        if (text.empty()) continue;
        ++shown;
        if (!chinese) EXPECT_FALSE(HasCjk(text)) << testing::PrintToString(name) << ": " << testing::PrintToString(text);
    }
    // At least 12 non-empty texts, counting repeats from both passes, so a layout that shows
    // nothing cannot pass.
    EXPECT_GE(shown, 12u);
    // Each line once: an English second line does not repeat the first.
    if (!chinese) {
        EXPECT_FALSE(Visible(L"lblQuestionEn"));
        EXPECT_FALSE(Visible(L"lblRestHintEn"));
        EXPECT_EQ(Text(L"lblQuestion"), L"Where shall we go today?");
        EXPECT_EQ(std::wstring(Control(L"btnBrowserSys")->GetToolTip().GetData()), L"Open Zelvo");
    } else {
        EXPECT_TRUE(Visible(L"lblRestHintEn"));
    }
}

}  // namespace
