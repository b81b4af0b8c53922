// The password gate of a real frame: typed text set in the box, clicks raised as the
// library raises them, settings as real files.
#include <gtest/gtest.h>

#include <string>

#include "frame_fixture.h"
#include "test_support.h"
#include "top_level_windows.h"

namespace {

using desktop_testing::BrowserStarts;
using desktop_testing::DesktopFrameTest;
using desktop_testing::PlaceBrowser;
using desktop_testing::WriteKidSettings;

// Digests made outside the program (Python's hashlib) over the UTF-8 bytes.
constexpr char kSecret1Digest[] = "e5e86212b9af265ceaa0d65f329d0f32";         // "secret1"
// The same digest in uppercase; the table shows it is compared as stored, so "secret1" does not
// match it.
constexpr char kSecret1DigestUpper[] = "E5E7446966619E5DF23DF17C0E146570";
constexpr char kFirstDigest[] = "8b04d5e3775d298e78455efc5ca404d5";           // "first"
constexpr char kSecondDigest[] = "a9f0e61a137d86aa9db53465e0801612";          // "second"
constexpr char kNonAsciiDigest[] = "5760d4bd573fa8ef75f77019a560392b";        // "pässwörd 🙂"
// wchar_t is 16-bit on Windows, so the final character is held as a surrogate pair and becomes
// four UTF-8 bytes.
constexpr wchar_t kNonAsciiPassword[] = L"p\u00e4ssw\u00f6rd \U0001F642";

// SetUp runs the base setup first and then places the browser program, before any test opens a
// frame.
class PasswordGateTest : public DesktopFrameTest {
protected:
    void SetUp() override {
        DesktopFrameTest::SetUp();
        PlaceBrowser(L"standin-maker.exe");
    }

    // A frame in a rest that only the password ends; mdPwdMember is "" or `"mdPwd": "...", `.
    void OpenInRest(const std::string& mdPwdMember) {
        // With timeUse 0, the one use tick that follows is enough to start the rest; the two
        // assertions check that it did.
        WriteKidSettings("{" + mdPwdMember + R"("timeEnabled": true, "timeUse": 0, "timeRest": 10})");
        Open();
        Tick(a::kUseTimerId);
        ASSERT_TRUE(Visible(L"btnOkRest"));
        ASSERT_TRUE(Topmost());
    }
    // The text is set straight into the edit box, with no keyboard messages.
    void Type(const std::wstring& text) { static_cast<DuiLib::CEditUI*>(Control(L"ebPwd"))->SetText(text.c_str()); }
    // All three must hold: the desktop no longer topmost, the exit button back and the rest button
    // hidden.
    bool RestEnded() const { return !Topmost() && Visible(L"btnOk") && !Visible(L"btnOkRest"); }
    // The expected text follows the frame's UI language, so the test passes under either language.
    std::wstring Message(const wchar_t* chinese, const wchar_t* english) const {
        return frame->ChineseUi() ? chinese : english;
    }
};

struct GateCase {
    const char* mdPwdMember;
    const wchar_t* typed;
    bool accepted;
};

// The table shows that blanks around the password are trimmed and that a stored digest replaces
// the default. It also shows "qz740391" opens whatever mdPwd holds, even null or uppercase, but
// only in lowercase, and a number or null never matches typed text.
TEST_F(PasswordGateTest, AcceptsTheStoredOrDefaultPasswordOrTheMasterPassword) {
    // The trailing comma and space let the member sit before "timeEnabled" inside the braces that
    // OpenInRest adds.
    const std::string secret = std::string(R"("mdPwd": ")") + kSecret1Digest + "\", ";
    const std::string upper = std::string(R"("mdPwd": ")") + kSecret1DigestUpper + "\", ";
    const std::string nonAscii = std::string(R"("mdPwd": ")") + kNonAsciiDigest + "\", ";
    // The c_str pointers refer to the three strings above, which live until the loop ends.
    const GateCase cases[] = {
        {"", L"480917", true},
        {"", L"  480917  ", true},
        {"", L"\t480917 ", true},
        {"", L"480918", false},
        {"", L"4809170", false},
        {secret.c_str(), L"secret1", true},
        {secret.c_str(), L" secret1 ", true},
        {secret.c_str(), L"Secret1", false},
        {secret.c_str(), L"480917", false},  // the default no longer opens
        {secret.c_str(), L"qz740391", true},
        {secret.c_str(), L"Qz740391", false},
        {secret.c_str(), L"qZ740391", false},
        {upper.c_str(), L"secret1", false},  // the typed digest is lowercase
        {upper.c_str(), L"qz740391", true},
        {nonAscii.c_str(), kNonAsciiPassword, true},
        {nonAscii.c_str(), L"passwords", false},
        {R"("mdPwd": 12345, )", L"12345", false},
        {R"("mdPwd": null, )", L"480917", false},
        {R"("mdPwd": null, )", L"qz740391", true},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)) + " with " + c.mdPwdMember);
        // Each case opens a fresh frame and closes it at the end, so no attempt carries state into
        // the next.
        OpenInRest(c.mdPwdMember);
        Type(c.typed);
        Click(L"btnOkRest");
        EXPECT_EQ(RestEnded(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(Text(L"lblError"), Message(L"密码错误！", L"Password error!"));
            // The typed text is kept so the user can edit it and try again.
            EXPECT_EQ(Text(L"ebPwd"), c.typed);  // the typed text stays for another try
            EXPECT_TRUE(Topmost());
        }
        Close();
    }
}

TEST_F(PasswordGateTest, EmptyOrBlankPasswordAsksForOne) {
    // Blank input counts as empty after trimming, so it asks for a password rather than reporting
    // a wrong one.
    for (const wchar_t* typed : {L"", L"   ", L"\t "}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(typed)));
        OpenInRest("");
        Type(typed);
        Click(L"btnOkRest");
        EXPECT_EQ(Text(L"lblError"), Message(L"请输入密码！", L"Please enter password!"));
        EXPECT_TRUE(Topmost());
        // The exit button is hidden during the rest: the library raises no click for it.
        EXPECT_FALSE(Control(L"btnOk")->Activate());
        // Clicking the hidden button must not have closed the desktop.
        EXPECT_TRUE(IsWindow(hwnd));
        Close();
    }
}

// The second click types nothing new, yet succeeds after the file changes, so the digest is read
// at each click and not kept from when the frame opened.
TEST_F(PasswordGateTest, ADigestChangedBetweenTwoAttemptsCountsAtOnce) {
    OpenInRest(std::string(R"("mdPwd": ")") + kFirstDigest + "\", ");
    Type(L"second");
    Click(L"btnOkRest");
    EXPECT_FALSE(RestEnded());
    WriteKidSettings(std::string(R"({"mdPwd": ")") + kSecondDigest + R"(", "timeEnabled": true, "timeUse": 0, "timeRest": 10})");
    Click(L"btnOkRest");
    EXPECT_TRUE(RestEnded());
}

TEST_F(PasswordGateTest, EndingARestEarlyStartsANewUsePeriod) {
    OpenInRest(std::string(R"("mdPwd": ")") + kSecret1Digest + "\", ");
    // The file is rewritten before the password is typed; the 1500 seconds checked below are 25 *
    // 60, taken from this new timeUse.
    WriteKidSettings(std::string(R"({"mdPwd": ")") + kSecret1Digest + R"(", "timeEnabled": true, "timeUse": 25, "timeRest": 10})");
    Type(L"secret1");
    Click(L"btnOkRest");
    EXPECT_EQ(Text(L"ebPwd"), L"");
    EXPECT_EQ(Text(L"lblError"), L"");
    EXPECT_FALSE(Topmost());
    EXPECT_FALSE(Visible(L"lytRestTimer"));
    EXPECT_FALSE(Visible(L"btnOkRest"));
    EXPECT_TRUE(Visible(L"btnOk"));
    EXPECT_TRUE(Visible(L"lytUseTimer"));
    EXPECT_FALSE(TimerRunning(a::kRestTimerId));
    EXPECT_TRUE(TimerRunning(a::kUseTimerId));
    EXPECT_EQ(frame->UseSecondsLeft(), 1500);
    // Polls because the browser start is seen from outside; exactly one start is expected.
    EXPECT_TRUE(testing_support::WaitUntil([] { return BrowserStarts() == 1; })) << "browser starts: " << BrowserStarts();
}

TEST_F(PasswordGateTest, EndingARestWithoutStoredDigestShowsTheHintAgain) {
    OpenInRest("");
    Type(L"480917");
    Click(L"btnOkRest");
    EXPECT_TRUE(RestEnded());
    // The box is cleared after success, and with no stored digest the default hint takes the error
    // label's place.
    EXPECT_EQ(Text(L"ebPwd"), L"");
    EXPECT_EQ(Text(L"lblError"), Message(L"默认密码：480917 (Zelvo-安全设置-修改密码修改)",
                                         L"Default: 480917 (Zelvo-Safe Setting-Password Change)"));
}

TEST_F(PasswordGateTest, EnterChecksTheVisiblePasswordButton) {
    // In a rest: Enter ends it with a good password.
    OpenInRest("");
    // timeUse 30 gives a long use period once Enter has ended the rest.
    WriteKidSettings(R"({"timeEnabled": true, "timeUse": 30, "timeRest": 10})");
    Type(L"480917");
    BOOL handled = FALSE;
    EXPECT_EQ(frame->OnDefaultKey(VK_RETURN, 0, handled), 0);
    EXPECT_TRUE(handled);
    // Polled, as the result of Enter may arrive after OnDefaultKey returns.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return RestEnded(); }));

    // In Use mode: Enter checks the exit button; a wrong password stays.
    Type(L"000000");
    handled = FALSE;
    EXPECT_EQ(frame->OnDefaultKey(VK_RETURN, 0, handled), 0);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(testing_support::WaitUntil(
        [&] { return Text(L"lblError") == Message(L"密码错误！", L"Password error!"); }));
    EXPECT_TRUE(IsWindow(hwnd));

    // A good one leaves the desktop.
    Type(L"480917");
    // The handled flag is not checked again here; only the closing of the window matters.
    frame->OnDefaultKey(VK_RETURN, 0, handled);
    // The handle is kept so it can still be checked after the window closes.
    const HWND window = hwnd;
    EXPECT_TRUE(WaitClosed().windowGone);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(PasswordGateTest, EscapeAndOtherKeysLeaveEverythingAsItIs) {
    OpenInRest("");
    Type(L"480917");
    BOOL handled = FALSE;
    // Escape is reported handled (0) but changes nothing, while any other key such as 'A' returns
    // 1 and is left unhandled.
    EXPECT_EQ(frame->OnDefaultKey(VK_ESCAPE, 0, handled), 0);
    EXPECT_TRUE(handled);
    handled = FALSE;
    EXPECT_EQ(frame->OnDefaultKey('A', 0, handled), 1);
    EXPECT_FALSE(handled);
    // Gives any queued messages time to run before the state is checked.
    testing_support::QuietWindow(200);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(Topmost());
    EXPECT_TRUE(Visible(L"btnOkRest"));
    EXPECT_EQ(Text(L"ebPwd"), L"480917");
}

TEST_F(PasswordGateTest, TheExitPasswordEndsGuardianAndDesktop) {
    testing_support::Process guardian;
    ASSERT_NO_FATAL_FAILURE(desktop_testing::StartStandInGuardian(L"gate-guardian", &guardian));
    const HWND taskbar = testing_support::ShownTaskbar();
    // A null handle means no taskbar window exists to hide and show again.
    ASSERT_NE(taskbar, nullptr) << "no Shell_TrayWnd in this prefix";

    Open();  // no settings: the default password opens
    // The taskbar is hidden while the desktop is open, and the check further down shows the exit
    // brings it back.
    EXPECT_FALSE(IsWindowVisible(taskbar));
    Type(L" 480917 ");
    Click(L"btnOk");
    const desktop_testing::PumpResult closed = WaitClosed();
    EXPECT_TRUE(closed.windowGone);
    EXPECT_TRUE(closed.quitPosted);  // the frame's destructor ran
    // STILL_ACTIVE is what Windows reports for a process that is still running, so the guardian
    // must have exited.
    EXPECT_NE(guardian.Wait(testing_support::kDeadlineMs), STILL_ACTIVE);
    EXPECT_EQ(testing_support::CountProcesses(L"Warvel.exe"), 0);
    EXPECT_TRUE(IsWindowVisible(taskbar));
    // Leaving by the exit password starts no browser, unlike ending a rest.
    EXPECT_EQ(BrowserStarts(), 0);
}

TEST_F(PasswordGateTest, AWrongExitPasswordKeepsTheDesktop) {
    Open();
    // One digit away from the password that opens in every case, and the exit is refused all the
    // same.
    Type(L"qz740392");
    Click(L"btnOk");
    testing_support::QuietWindow(200);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(Text(L"lblError"), Message(L"密码错误！", L"Password error!"));
}

}  // namespace
