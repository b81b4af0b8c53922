// The UI library with real windows: skin loading, control look-up, notifications, keys and
// mouse, lifetime and repainting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "UIlib.h"

#include "input.h"
#include "test_support.h"
#include "top_level_windows.h"

using namespace DuiLib;
using testing_support::BinDir;
using testing_support::PixelAt;
using testing_support::PixelsNear;
using testing_support::WaitUntil;

namespace {

// What a test window saw; outlives the window, which deletes itself.
struct Journal {
    // Incremented in InitWindow; the tests expect exactly one call for each window created.
    int initWindowCalls = 0;
    // Set inside InitWindow by looking up "btnOk", so it is true only if the skin's control tree
    // was already built when InitWindow ran.
    bool controlsExistedAtInit = false;
    // Keys passed to OnDefaultKey, in the order they arrived.
    std::vector<WPARAM> defaultKeys;
    // Every notification Notify sees, stored as its type and sender before the base class handles
    // it.
    std::vector<std::pair<int, CControlUI*>> notifications;
    std::vector<CControlUI*> clicks;
    std::vector<POINT> clickPoints;  // the notification's mouse point, in client coordinates
    std::vector<UINT> customMessages;
    // The kind names passed to CreateControl; the skin builder offers only kinds it cannot make
    // itself.
    std::vector<std::wstring> createdKinds;
    // Written by the window's destructor, so a test can see the deletion after the object is gone.
    bool destroyed = false;
    // When true, OnDefaultKey posts WM_QUIT so that RunMessageLoop returns as soon as a default
    // key arrives.
    bool quitOnDefaultKey = false;
    int buttonUps = 0;  // left button releases that reached the window
};

// Records into a Journal it does not own everything the library calls back with; any virtual left
// unoverridden keeps the base behaviour.
class TestWindow : public CBaseWnd {
public:
    TestWindow(const wchar_t* skinFile, Journal* journal) : m_skinFile(skinFile), m_journal(journal) {}
    // The destructor writes through the journal pointer, so the journal must still exist whenever
    // the library deletes the window.
    ~TestWindow() override { m_journal->destroyed = true; }

    CStdString GetSkinFile() override { return CStdString(m_skinFile.c_str()); }
    void InitWindow() override {
        ++m_journal->initWindowCalls;
        // Looks up a control by name rather than counting calls, so the flag shows whether
        // controls were created before InitWindow.
        m_journal->controlsExistedAtInit = m_PaintManager.FindControl(L"btnOk") != nullptr;
    }
    LRESULT OnDefaultKey(WPARAM key, LPARAM, BOOL& handled) override {
        m_journal->defaultKeys.push_back(key);
        // Quitting from inside the handler ends the library loop in RunMessageLoop as soon as the
        // key is seen, not when the guard timer runs out.
        if (m_journal->quitOnDefaultKey) PostQuitMessage(0);
        handled = TRUE;
        return 0;
    }
    void Notify(TNotifyUI& msg) override {
        m_journal->notifications.push_back({msg.nType, msg.pSender});
        // Forwarding to CBaseWnd::Notify keeps the library's own handling; the tests expect every
        // click to appear both here and in OnClick.
        CBaseWnd::Notify(msg);
    }
    void OnClick(TNotifyUI& msg) override {
        m_journal->clicks.push_back(msg.pSender);
        m_journal->clickPoints.push_back(msg.ptMouse);
    }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& handled) override {
        m_journal->customMessages.push_back(uMsg);
        // Only this message number is answered, with 42, which
        // CustomMessagesReachHandleCustomMessage reads back from SendMessageW; every other message
        // is recorded and left unhandled.
        if (uMsg == 0x9601) {
            handled = TRUE;
            return 42;
        }
        handled = FALSE;
        return 0;
    }
    LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool& handled) override {
        // Left-button releases are counted but not handled, so a test can wait for an injected
        // click to arrive before it checks that no notification followed.
        if (uMsg == WM_LBUTTONUP) ++m_journal->buttonUps;
        handled = false;
        return 0;
    }
    CControlUI* CreateControl(const wchar_t* kind) override {
        m_journal->createdKinds.push_back(kind);
        // Only the kind "Custom" is built, as a plain label; nullptr is returned for every other
        // kind.
        return std::wstring(kind) == L"Custom" ? new CLabelUI : nullptr;
    }
    // Gives the tests the paint manager so they can look controls up and change the root
    // rectangle.
    CPaintManagerUI& Manager() { return m_PaintManager; }

private:
    std::wstring m_skinFile;
    Journal* m_journal;
};

// The binary's folder joined with a subfolder name, for example BinDir() + "\\skin".
std::wstring Dir(const wchar_t* name) { return BinDir() + L"\\" + name; }

class WindowTest : public testing::Test {
protected:
    // Creates and shows a full-screen window from a skin under the given resource folder.
    void Open(const wchar_t* skinFile, const std::wstring& resourceDir = Dir(L"duilib-skins")) {
        // The instance and resource path are set before every window is created, so the skin name
        // passed in is looked up under resourceDir.
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourcePath(resourceDir.c_str());
        window = new TestWindow(skinFile, &journal);
        // Creates a window with no parent, titled and classed as
        // BuildsTheTreeBeforeInitWindowAndFindsByName checks; the object is never deleted by the
        // fixture.
        hwnd = window->CreateWnd(nullptr, L"DuiLib test", L"kid_float", kWindowDesktop);
        ASSERT_NE(nullptr, hwnd);
        // A zero size with a position of -1 keeps the size and position chosen at creation, as
        // ShowWndKeepsSizeAndPositionForZeroAndMinusOne checks.
        window->ShowWnd(true, false, 0, 0, 0, -1, -1);
        SetForegroundWindow(hwnd);
        UpdateWindow(hwnd);
        // Layout and pixel checks need the first paint done, so the fixture waits for it before
        // any test code runs.
        ASSERT_TRUE(testing_support::WaitDrawn(hwnd)) << "the window was not drawn";
    }
    void TearDown() override {
        // A test may already have closed the window; IsWindow keeps DestroyWindow from being
        // called on a handle that is gone.
        if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        // Messages still queued for the window are handled here, before the fixture and its
        // Journal go away.
        testing_support::PumpQueued();
    }
    template <class T = CControlUI>
    T* Find(const wchar_t* name) {
        // Unchecked cast: the caller has to name the right type, and a name that is not found
        // gives nullptr.
        return static_cast<T*>(window->Manager().FindControl(name));
    }
    int ClicksOf(CControlUI* sender) {
        // Counts only click notifications from this sender and ignores every other type.
        int n = 0;
        for (auto& note : journal.notifications)
            if (note.first == kNotifyClick && note.second == sender) ++n;
        return n;
    }

    Journal journal;
    TestWindow* window = nullptr;
    HWND hwnd = nullptr;
};

// A click or a mouse move at a point of the client area, injected as a person's.
void ClickAt(HWND hwnd, POINT client) {
    // Converts to screen coordinates, since the injected input is given a screen position.
    ClientToScreen(hwnd, &client);
    testing_support::ClickAt(client.x, client.y);
}

void MoveMouseTo(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, &client);
    testing_support::MoveMouseTo(client.x, client.y);
}

// Integer midpoint, rounded down: a control spanning 10 to 310 gives 160.
POINT Centre(CControlUI* c) {
    RECT rc = c->GetPos();
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// A thread timer callback with no window; it posts WM_QUIT with exit code 1 to end the loop when
// time runs out.
void CALLBACK QuitLoop(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(1); }

// Runs the library's message loop until something posts WM_QUIT, at most timeoutMs.
void RunMessageLoop(UINT timeoutMs) {
    // With no window and ID 0, SetTimer picks the ID itself and returns it, and that value is kept
    // for KillTimer.
    UINT_PTR guard = SetTimer(nullptr, 0, timeoutMs, QuitLoop);
    CPaintManagerUI::MessageLoop();
    KillTimer(nullptr, guard);
    MSG msg;
    // Removes any WM_QUIT still queued, for example from the guard timer firing after a quit the
    // test posted, so it cannot end a later loop early.
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace

// Loads the product skin from the "skin" folder rather than the test skins and checks each named
// control's existence and kind.
TEST_F(WindowTest, ProductSkinHasEveryControlOfItsKind) {
    Open(L"\\xml\\desktopframe.xml", Dir(L"skin"));
    struct Expect {
        const wchar_t* name;
        const wchar_t* kind;
    } expected[] = {
        {L"ebPwd", L"edit"},          {L"lblError", L"label"},        {L"btnOk", L"button"},
        {L"btnOkRest", L"button"},    {L"lblUseTimer", L"label"},     {L"lytUseTimer", L"layout"},
        {L"lblRestTimer", L"label"},  {L"lytRestTimer", L"layout"},   {L"lytBottom", L"layout"},
        {L"lblUseTimerTip", L"label"}, {L"lblRestTimerTip", L"label"}, {L"btnBrowser", L"button"},
        {L"btnBrowserSys", L"button"},
    };
    for (const Expect& e : expected) {
        CControlUI* c = Find(e.name);
        ASSERT_NE(nullptr, c) << testing::PrintToString(std::wstring(e.name));
        EXPECT_EQ(e.name, std::wstring(c->GetName()));
        std::wstring kind = e.kind;
        // A layout only needs to be a container, while a label must pass as CLabelUI and fail as
        // both CButtonUI and CEditUI, so a button or an edit in a label's place is reported.
        bool ok = kind == L"edit"     ? dynamic_cast<CEditUI*>(c) != nullptr
                  : kind == L"button" ? dynamic_cast<CButtonUI*>(c) != nullptr
                  : kind == L"layout" ? dynamic_cast<CContainerUI*>(c) != nullptr
                                      : dynamic_cast<CLabelUI*>(c) != nullptr && dynamic_cast<CButtonUI*>(c) == nullptr &&
                                            dynamic_cast<CEditUI*>(c) == nullptr;
        EXPECT_TRUE(ok) << testing::PrintToString(std::wstring(e.name)) << " is a " << testing::PrintToString(std::wstring(c->GetClass()));
    }
    // A child must not be able to leave without the password.
    EXPECT_EQ(nullptr, Find(L"SysClose"));
    // The password box is backed by a native edit whose style must carry ES_PASSWORD, so what is
    // typed is masked.
    EXPECT_TRUE(Find<CEditUI>(L"ebPwd")->GetNativeWindow() != nullptr);
    EXPECT_NE(0, GetWindowLongW(Find<CEditUI>(L"ebPwd")->GetNativeWindow(), GWL_STYLE) & ES_PASSWORD);
    EXPECT_FALSE(Find<CEditUI>(L"ebPwd")->GetTipText().IsEmpty());
}

TEST_F(WindowTest, BuildsTheTreeBeforeInitWindowAndFindsByName) {
    Open(L"\\xml\\controls.xml");
    // InitWindow ran once, and the controls already existed when it did.
    EXPECT_EQ(1, journal.initWindowCalls);
    EXPECT_TRUE(journal.controlsExistedAtInit);
    for (const wchar_t* name : {L"root", L"lytTop", L"lblTitle", L"spacer", L"lblCount", L"lytMiddle", L"btnBig",
                                L"lytOverlay", L"lblOverlay", L"ebPwd", L"btnOk", L"btnHidden", L"lblError", L"custom"})
        EXPECT_NE(nullptr, Find(name)) << testing::PrintToString(std::wstring(name));
    // Look-up by name is exact: a different case, a trailing space, an empty name and unknown
    // names all give nullptr.
    for (const wchar_t* name : {L"", L"SysClose", L"btnok", L"btnOk ", L"nothing"})
        EXPECT_EQ(nullptr, Find(name)) << testing::PrintToString(std::wstring(name));
    // A null name gives nullptr instead of failing.
    EXPECT_EQ(nullptr, window->Manager().FindControl(nullptr));
    // Unknown kinds are offered to the builder callback; what it returns joins the tree.
    ASSERT_EQ(1u, journal.createdKinds.size());
    EXPECT_EQ(L"Custom", journal.createdKinds[0]);
    // The control returned for "Custom" sits in the tree under lytBottom, where the skin places
    // it.
    EXPECT_EQ(Find(L"lytBottom"), Find(L"custom")->GetParent());
    // The window: title, class, no taskbar button, the whole screen.
    wchar_t text[64] = {};
    GetWindowTextW(hwnd, text, 64);
    EXPECT_STREQ(L"DuiLib test", text);
    GetClassNameW(hwnd, text, 64);
    EXPECT_STREQ(L"kid_float", text);
    // WS_EX_TOOLWINDOW keeps the window off the taskbar, and WS_CAPTION must be absent.
    EXPECT_NE(0, GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(0, GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION);
    RECT rc;
    GetWindowRect(hwnd, &rc);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), rc.right - rc.left);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), rc.bottom - rc.top);
    RECT root = Find(L"root")->GetPos();
    // The root's right edge equals the window width, so the root fills the client area from x = 0.
    EXPECT_EQ(rc.right - rc.left, root.right);
}

TEST_F(WindowTest, LaysOutFixedSizesPaddingAndStretch) {
    Open(L"\\xml\\controls.xml");
    // Positions below are in client coordinates of a window the size of the screen.
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    RECT top = Find(L"lytTop")->GetPos(), bottom = Find(L"lytBottom")->GetPos(), middle = Find(L"lytMiddle")->GetPos();
    // The top bar is 60 high at the top and the bottom bar 50 high at the bottom; the middle
    // stretches between them, from 60 down to cy - 50.
    EXPECT_EQ((RECT{0, 0, cx, 60}).bottom, top.bottom);
    EXPECT_EQ(cy - 50, bottom.top);
    EXPECT_EQ(60, middle.top);
    EXPECT_EQ(cy - 50, middle.bottom);
    RECT title = Find(L"lblTitle")->GetPos(), count = Find(L"lblCount")->GetPos();
    // The title runs from 10 to 310 and from 10 to 50: 300 by 40, 10 in from the corner.
    EXPECT_EQ(10, title.left);
    EXPECT_EQ(310, title.right);
    EXPECT_EQ(10, title.top);
    EXPECT_EQ(50, title.bottom);
    // The count label is 120 wide and ends 10 pixels in from the right edge of the screen.
    EXPECT_EQ(cx - 10, count.right);
    EXPECT_EQ(120, count.right - count.left);
    // Centred column of two 200x80 buttons, 20 apart.
    RECT big = Find(L"btnBig")->GetPos(), second = Find(L"btnSecond")->GetPos();
    EXPECT_EQ(200, big.right - big.left);
    // Centred horizontally: on a screen 1920 wide the 200-wide button starts at (1920 - 200) / 2 =
    // 860.
    EXPECT_EQ((cx - 200) / 2, big.left);
    EXPECT_EQ(big.bottom + 20, second.top);
    // The column is centred vertically: the midpoint from the first button's top to the second
    // button's bottom equals the middle layout's midpoint.
    EXPECT_EQ((middle.top + middle.bottom) / 2, (big.top + second.bottom) / 2);
    // The hidden button takes no room: the message line follows the OK button.
    RECT ok = Find(L"btnOk")->GetPos(), error = Find(L"lblError")->GetPos();
    // The label starts 8 after the OK button's right edge, with btnHidden between them in the skin
    // taking no room.
    EXPECT_EQ(ok.right + 8, error.left);
}

TEST_F(WindowTest, SettersTakeEffect) {
    Open(L"\\xml\\controls.xml");
    CLabelUI* label = Find<CLabelUI>(L"lblError");
    CButtonUI* ok = Find<CButtonUI>(L"btnOk");

    // Hiding moves the siblings; showing brings them back.
    RECT errorBefore = label->GetPos();
    // Hiding relays the siblings at once: the label moves left by exactly 108 and comes back when
    // the button is shown again.
    ok->SetVisible(false);
    EXPECT_FALSE(ok->IsVisible());
    EXPECT_EQ(errorBefore.left - 108, label->GetPos().left);
    ok->SetVisible(true);
    EXPECT_TRUE(ok->IsVisible());
    EXPECT_EQ(errorBefore.left, label->GetPos().left);

    // A hidden container hides its children, the native edit included.
    CEditUI* edit = Find<CEditUI>(L"ebPwd");
    ASSERT_NE(nullptr, edit->GetNativeWindow());
    EXPECT_TRUE(IsWindowVisible(edit->GetNativeWindow()));
    // Hiding the bar makes the edit report itself hidden and hides its native window as well.
    Find(L"lytBottom")->SetVisible(false);
    EXPECT_FALSE(edit->IsVisible());
    EXPECT_FALSE(IsWindowVisible(edit->GetNativeWindow()));
    Find(L"lytBottom")->SetVisible(true);
    EXPECT_TRUE(IsWindowVisible(edit->GetNativeWindow()));

    // A fixed height given later resizes the bar and the stretching middle.
    int cy = GetSystemMetrics(SM_CYSCREEN);
    // The new height takes effect immediately: with cy = 1080 both the bar's top and the middle's
    // bottom become 1040.
    Find(L"lytBottom")->SetFixedHeight(40);
    EXPECT_EQ(40, Find(L"lytBottom")->GetFixedHeight());
    EXPECT_EQ(cy - 40, Find(L"lytBottom")->GetPos().top);
    EXPECT_EQ(cy - 40, Find(L"lytMiddle")->GetPos().bottom);
    RECT native;
    GetWindowRect(edit->GetNativeWindow(), &native);
    // The native edit moves with the bar and stays inside it.
    EXPECT_GE(native.top, cy - 40);

    // The text is the native edit's, both ways.
    edit->SetText(L"secret");
    EXPECT_STREQ(L"secret", edit->GetText().GetData());
    wchar_t native_text[32] = {};
    GetWindowTextW(edit->GetNativeWindow(), native_text, 32);
    EXPECT_STREQ(L"secret", native_text);
    // Text set on the native window is what GetText returns, so text typed into the box needs no
    // separate copy step.
    SetWindowTextW(edit->GetNativeWindow(), L"typed");
    EXPECT_STREQ(L"typed", edit->GetText().GetData());
}

TEST_F(WindowTest, ActivateRaisesExactlyOneClickForVisibleButtons) {
    Open(L"\\xml\\controls.xml");
    CButtonUI* big = Find<CButtonUI>(L"btnBig");
    // Activate returns true and gives exactly one click notification, which also reaches OnClick.
    EXPECT_TRUE(big->Activate());
    ASSERT_EQ(1u, journal.notifications.size());
    EXPECT_EQ(kNotifyClick, journal.notifications[0].first);
    EXPECT_EQ(big, journal.notifications[0].second);
    ASSERT_EQ(1u, journal.clicks.size());
    EXPECT_EQ(big, journal.clicks[0]);

    // Hidden, inside a hidden container, or not a button: nothing.
    EXPECT_FALSE(Find<CButtonUI>(L"btnHidden")->Activate());
    // Activation also fails while the parent is hidden and for a label, which is not a button.
    Find(L"lytWelcome")->SetVisible(false);
    EXPECT_FALSE(big->Activate());
    EXPECT_FALSE(Find(L"lblError")->Activate());
    // The button is hidden before its parent is shown again, so the last Activate call tests the
    // button's own visibility.
    big->SetVisible(false);
    Find(L"lytWelcome")->SetVisible(true);
    EXPECT_FALSE(big->Activate());
    // None of the refused Activate calls added a notification or a click.
    EXPECT_EQ(1u, journal.notifications.size());
    EXPECT_EQ(1u, journal.clicks.size());
}

TEST_F(WindowTest, EnterAndEscapeTypedIntoTheEditReachOnDefaultKeyOnce) {
    Open(L"\\xml\\controls.xml");
    CEditUI* edit = Find<CEditUI>(L"ebPwd");
    // Focusing the edit moves the Win32 focus to its native window; the test waits for that before
    // typing.
    edit->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return GetFocus() == edit->GetNativeWindow(); }));
    testing_support::TypeText(L"ab");
    testing_support::PressKey(VK_RETURN);
    // Set after the keys are injected and before the loop starts; the keys are handled only once
    // the loop runs.
    journal.quitOnDefaultKey = true;
    // A 5000 ms guard: if Enter never reaches OnDefaultKey, the timer ends the loop and the size
    // check fails.
    RunMessageLoop(5000);
    ASSERT_EQ(1u, journal.defaultKeys.size());
    EXPECT_EQ(static_cast<WPARAM>(VK_RETURN), journal.defaultKeys[0]);
    EXPECT_STREQ(L"ab", edit->GetText().GetData());  // Enter typed nothing into the box

    // Also with a plain message pump (no library loop), and Escape.
    journal.quitOnDefaultKey = false;
    testing_support::PressKey(VK_ESCAPE);
    // Escape is handled without the library loop running, and the count is checked again after
    // QuietWindow, so a second delivery of the same key would fail.
    ASSERT_TRUE(WaitUntil([&] { return journal.defaultKeys.size() >= 2; }));
    testing_support::QuietWindow(100);
    ASSERT_EQ(2u, journal.defaultKeys.size());
    EXPECT_EQ(static_cast<WPARAM>(VK_ESCAPE), journal.defaultKeys[1]);
    // Escape reaches OnDefaultKey and leaves the window open.
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_STREQ(L"ab", edit->GetText().GetData());
}

TEST_F(WindowTest, EnterOnTheWindowItselfReachesOnDefaultKey) {
    Open(L"\\xml\\controls.xml");
    // Here the focus is on the top-level window, not on the native edit, and Enter must still
    // reach OnDefaultKey.
    SetFocus(hwnd);
    testing_support::PressKey(VK_RETURN);
    journal.quitOnDefaultKey = true;
    RunMessageLoop(5000);
    ASSERT_EQ(1u, journal.defaultKeys.size());
    EXPECT_EQ(static_cast<WPARAM>(VK_RETURN), journal.defaultKeys[0]);
}

TEST_F(WindowTest, MouseClickOnAButtonRaisesItsClick) {
    Open(L"\\xml\\controls.xml");
    CButtonUI* big = Find<CButtonUI>(L"btnBig");
    ClickAt(hwnd, Centre(big));
    // After the first click arrives the test lets the window go quiet, so a duplicate notification
    // would still be counted.
    ASSERT_TRUE(WaitUntil([&] { return !journal.clicks.empty(); }));
    testing_support::QuietWindow(100);
    EXPECT_EQ(1, ClicksOf(big));
    ASSERT_EQ(1u, journal.clicks.size());
    EXPECT_EQ(big, journal.clicks[0]);
    // The click tells where it was (within the rounding of the injected position).
    const POINT centre = Centre(big);
    // ptMouse is in client coordinates and may differ by one pixel from the centre that was aimed
    // at.
    EXPECT_NEAR(journal.clickPoints[0].x, centre.x, 1);
    EXPECT_NEAR(journal.clickPoints[0].y, centre.y, 1);

    // A click on a label or the background raises nothing, once the clicks have arrived.
    const int ups = journal.buttonUps;
    ClickAt(hwnd, Centre(Find(L"lblTitle")));
    ClickAt(hwnd, Centre(Find(L"spacer")));
    ASSERT_TRUE(WaitUntil([&] { return journal.buttonUps == ups + 2; })) << "the clicks did not arrive";
    testing_support::QuietWindow(100);
    EXPECT_EQ(1u, journal.notifications.size());
}

TEST_F(WindowTest, OverlayTakesTheClicksOfWhatItCovers) {
    Open(L"\\xml\\controls.xml");
    // With the overlay shown over btnBig, the click arrives (buttonUps becomes 1) but raises no
    // notification, so the covered button gets nothing.
    Find(L"lytOverlay")->SetVisible(true);
    ClickAt(hwnd, Centre(Find(L"btnBig")));
    ASSERT_TRUE(WaitUntil([&] { return journal.buttonUps == 1; })) << "the click did not arrive";
    testing_support::QuietWindow(100);
    EXPECT_TRUE(journal.notifications.empty());
}

TEST_F(WindowTest, TabMovesTheFocusBetweenButtonsAndTheEdit) {
    Open(L"\\xml\\controls.xml");
    CEditUI* edit = Find<CEditUI>(L"ebPwd");
    edit->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return GetFocus() == edit->GetNativeWindow(); }));
    // Tab from the native edit moves the focus to btnOk, and the Win32 focus returns to the main
    // window.
    testing_support::PressKey(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return Find(L"btnOk")->IsFocused(); }));
    EXPECT_EQ(hwnd, GetFocus());
    // Space on the focused button clicks it.
    testing_support::PressKey(VK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return !journal.clicks.empty(); }));
    EXPECT_EQ(Find(L"btnOk"), journal.clicks[0]);
    testing_support::PressKey(VK_TAB);  // wraps round to the first button
    ASSERT_TRUE(WaitUntil([&] { return Find(L"btnBig")->IsFocused(); }));
}

TEST_F(WindowTest, CloseDestroysTheWindowAndDeletesTheObject) {
    Open(L"\\xml\\controls.xml");
    // Close ends with the object deleted; after that the pointer in the fixture is dangling, and
    // only the journal can show the deletion.
    window->Close(IDCLOSE);
    ASSERT_TRUE(WaitUntil([&] { return journal.destroyed; }));
    // The handle is no longer valid, so the IsWindow check in TearDown skips it.
    EXPECT_FALSE(IsWindow(hwnd));
}

// A window whose creation fails after WM_NCCREATE gets its final message inside
// CreateWindowExW; the object must then stay with its creator, who deletes it once.
class RefusingWindow : public TestWindow {
public:
    // Uses the same skin and journal as TestWindow, but its handler decides the outcome of window
    // creation.
    RefusingWindow(UINT refused, Journal* journal) : TestWindow(L"\\xml\\controls.xml", journal), m_refused(refused) {}
    LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool& handled) override {
        // Only the refused message is marked handled: FALSE for WM_NCCREATE or -1 for WM_CREATE,
        // either of which makes Win32 window creation fail; the return value of every other
        // message is left unused.
        handled = uMsg == m_refused;
        return uMsg == WM_CREATE ? -1 : FALSE;
    }

private:
    UINT m_refused;
};

TEST(WindowCreation, AWindowRefusedAfterNcCreateStaysWithItsCreator) {
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourcePath(Dir(L"duilib-skins").c_str());
    // Creation is refused at each of the two points in turn, each time with a new journal and
    // window object.
    for (UINT refused : {UINT(WM_NCCREATE), UINT(WM_CREATE)}) {
        SCOPED_TRACE(refused == WM_CREATE ? "WM_CREATE" : "WM_NCCREATE");
        Journal journal;
        auto* window = new RefusingWindow(refused, &journal);
        // CreateWnd returns nullptr, InitWindow is never called, and the object still exists with
        // no handle.
        EXPECT_EQ(nullptr, window->CreateWnd(nullptr, L"refused", L"kid_float", kWindowDesktop));
        EXPECT_EQ(0, journal.initWindowCalls);
        ASSERT_FALSE(journal.destroyed) << "deleted by the library; the creator would delete it again";
        EXPECT_EQ(nullptr, window->GetHWND());
        // The test deletes the object itself, and only then does destroyed become true, which
        // shows it was deleted here and only once.
        delete window;
        EXPECT_TRUE(journal.destroyed);
    }
}

// Copying one of these would free what it points to twice.
template <class T>
constexpr bool kCopyable = std::is_copy_constructible_v<T> || std::is_copy_assignable_v<T> ||
                           std::is_move_constructible_v<T> || std::is_move_assignable_v<T>;
// Checked at compile time: controls, windows and the paint manager may be neither copied nor
// moved.
static_assert(!kCopyable<CControlUI> && !kCopyable<CLabelUI> && !kCopyable<CButtonUI> && !kCopyable<CEditUI> &&
              !kCopyable<CContainerUI> && !kCopyable<CVerticalLayoutUI> && !kCopyable<CHorizontalLayoutUI>);
static_assert(!kCopyable<CWindowWnd> && !kCopyable<CBaseWnd> && !kCopyable<CPaintManagerUI>);
// CStdString, by contrast, must stay copyable.
static_assert(std::is_copy_constructible_v<CStdString> && std::is_copy_assignable_v<CStdString>,
              "the string copies its buffer and stays copyable");

TEST_F(WindowTest, BrokenOrMissingSkinGivesAnEmptyWindow) {
    for (const wchar_t* skin : {L"\\xml\\garbage.xml", L"\\xml\\truncated.xml", L"\\xml\\empty.xml",
                                L"\\xml\\missing.xml", L""}) {
        // The fixture's journal is reset before each skin, because the previous window has already
        // been deleted.
        journal = Journal();
        Open(skin);
        EXPECT_TRUE(IsWindow(hwnd));
        EXPECT_EQ(1, journal.initWindowCalls);
        EXPECT_EQ(nullptr, Find(L"btnOk"));
        EXPECT_EQ(nullptr, Find(L"ebPwd"));
        // WM_PAINT sent directly to a window with no controls must return 0.
        EXPECT_EQ(0, SendMessageW(hwnd, WM_PAINT, 0, 0));
        UpdateWindow(hwnd);
        window->Close(IDCLOSE);
        // Waits for the deletion before the journal is reset, since the window writes to the
        // journal when it is destroyed.
        ASSERT_TRUE(WaitUntil([&] { return journal.destroyed; }));
    }
    // A missing resource folder as well.
    journal = Journal();
    // With a resource folder that does not exist, the window is still created but holds no
    // controls.
    Open(L"\\xml\\controls.xml", Dir(L"no-such-folder"));
    EXPECT_EQ(nullptr, Find(L"btnOk"));
}

// Whether the window's pending update region contains the whole rectangle.
bool RegionCovers(HWND hwnd, const RECT& rc) {
    // Starts from an empty region: GetUpdateRgn, told not to erase, copies the pending area into
    // update, and wanted minus update is empty only when every pixel of rc is pending.
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    HRGN wanted = CreateRectRgnIndirect(&rc);
    HRGN missing = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(hwnd, update, FALSE);
    const bool covered = CombineRgn(missing, wanted, update, RGN_DIFF) == NULLREGION;
    // All three regions are GDI objects created here and must be deleted.
    DeleteObject(update);
    DeleteObject(wanted);
    DeleteObject(missing);
    return covered;
}

TEST_F(WindowTest, TextChangeInvalidatesOnlyTheControl) {
    Open(L"\\xml\\controls.xml");
    // Flushes pending painting, so the checks below see only what later calls invalidate.
    UpdateWindow(hwnd);
    RECT pending;
    ASSERT_FALSE(GetUpdateRect(hwnd, &pending, FALSE));
    CLabelUI* count = Find<CLabelUI>(L"lblCount");
    const RECT pos = count->GetPos();
    // No more than the label: the span of its line that changed while the text keeps its
    // width (the label is aligned right: the span reaches its right edge), all of it when
    // the width changes.
    const struct {
        const wchar_t* text;
        bool whole;
    } texts[] = {{L"29:59", false}, {L"29:58", false}, {L"9:58", true}};
    // "29:59" to "29:58" keeps the width and repaints only a right-hand part, while "9:58" is
    // narrower and repaints the whole label; a single region is reused for every read and deleted
    // at the end.
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    for (const auto& t : texts) {
        SCOPED_TRACE(testing::Message() << "to " << std::string(t.text, t.text + wcslen(t.text)));
        count->SetText(t.text);
        ASSERT_NE(ERROR, GetUpdateRgn(hwnd, update, FALSE));
        RECT box{}, inside{};
        GetRgnBox(update, &box);
        // The box lies inside the label exactly when its intersection with the label is the box
        // itself.
        EXPECT_TRUE(IntersectRect(&inside, &box, &pos) && EqualRect(&inside, &box)) << "beyond the label";
        if (t.whole) {
            EXPECT_TRUE(EqualRect(&box, &pos));
        } else {
            EXPECT_LT(box.right - box.left, pos.right - pos.left);
            // A partial update must be narrower than the label and end at its right edge.
            EXPECT_EQ(box.right, pos.right);
        }
        // Paints before the next text, so each check sees only its own change.
        UpdateWindow(hwnd);
    }

    // The same text again repaints nothing.
    count->SetText(texts[2].text);
    EXPECT_FALSE(GetUpdateRect(hwnd, &pending, FALSE));

    // A visibility change repaints the control and what moved, inside its parent.
    const RECT okBefore = Find(L"btnOk")->GetPos();
    Find(L"btnOk")->SetVisible(false);
    ASSERT_TRUE(GetUpdateRect(hwnd, &pending, FALSE));
    RECT bar = Find(L"lytBottom")->GetPos();
    RECT both;
    // If the union of the pending box and the bar equals the bar, the pending box lies inside
    // lytBottom.
    UnionRect(&both, &pending, &bar);
    EXPECT_TRUE(EqualRect(&both, &bar));
    // A bounding box can contain an area without covering it, so RegionCovers checks the region
    // itself.
    EXPECT_TRUE(RegionCovers(hwnd, okBefore)) << "the hidden button's area is not repainted";
    UpdateWindow(hwnd);

    // An overlay that hides moves nothing, yet what it covered must come back on screen.
    CControlUI* overlay = Find(L"lytOverlay");
    overlay->SetVisible(true);
    UpdateWindow(hwnd);
    // The overlay's rectangle is read while it is visible, because that is the area that must be
    // repainted.
    const RECT covered = overlay->GetPos();
    ASSERT_FALSE(IsRectEmpty(&covered));
    overlay->SetVisible(false);
    // Hiding the overlay moves no sibling, so any repaint here comes from the hide alone.
    EXPECT_TRUE(RegionCovers(hwnd, covered)) << "the overlay's area is not repainted";
    DeleteObject(update);
}

TEST_F(WindowTest, CustomMessagesReachHandleCustomMessage) {
    Open(L"\\xml\\controls.xml");
    // 42 comes from HandleCustomMessage's handled branch.
    EXPECT_EQ(42, SendMessageW(hwnd, 0x9601, 0, 0));
    // Cleared after the first message, so the indices checked below start with 0x9602.
    journal.customMessages.clear();
    EXPECT_EQ(0, SendMessageW(hwnd, 0x9602, 0, 0));
    COPYDATASTRUCT cds{1, 0, nullptr};
    // WM_COPYDATA with no payload; only its arrival is checked.
    SendMessageW(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    // A 10 ms timer on the window; the wait ends once WM_TIMER has reached HandleCustomMessage.
    SetTimer(hwnd, 1, 10, nullptr);
    ASSERT_TRUE(WaitUntil([&] {
        for (UINT m : journal.customMessages)
            if (m == WM_TIMER) return true;
        return false;
    }));
    KillTimer(hwnd, 1);
    // The unanswered 0x9602 is recorded first, then WM_COPYDATA, in the order they were sent.
    EXPECT_EQ(0x9602u, journal.customMessages[0]);
    EXPECT_EQ(static_cast<UINT>(WM_COPYDATA), journal.customMessages[1]);
}

TEST_F(WindowTest, SysCommandRestoreRestoresAMinimisedWindow) {
    Open(L"\\xml\\controls.xml");
    ShowWindow(hwnd, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(hwnd) != FALSE; }));
    // SC_RESTORE sent directly, as the system menu would, must bring the window back from
    // minimised.
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(hwnd); }));
}

TEST_F(WindowTest, ShowWndKeepsSizeAndPositionForZeroAndMinusOne) {
    Open(L"\\xml\\controls.xml");
    RECT before;
    GetWindowRect(hwnd, &before);
    // Hiding and showing again with a zero size and a -1 position leaves the window rectangle
    // unchanged.
    window->ShowWnd(false, false, 0, 0, 0, -1, -1);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    window->ShowWnd(true, false, 0, 0, 0, -1, -1);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    RECT after;
    GetWindowRect(hwnd, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    // An explicit size and position give 640 wide at (10, 20), and the root is laid out again to
    // the new width of 640.
    window->ShowWnd(true, false, 0, 640, 480, 10, 20);
    GetWindowRect(hwnd, &after);
    EXPECT_EQ(10, after.left);
    EXPECT_EQ(20, after.top);
    EXPECT_EQ(640, after.right - after.left);
    EXPECT_EQ(640, Find(L"root")->GetPos().right);  // the layout follows the size
}

TEST(PaintManager, InstanceAndResourcePaths) {
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    EXPECT_EQ(GetModuleHandleW(nullptr), CPaintManagerUI::GetInstance());
    // The instance path is the binary's folder with a trailing backslash, and the resource path
    // reads back exactly as it was set.
    EXPECT_EQ(BinDir() + L"\\", std::wstring(CPaintManagerUI::GetInstancePath()));
    std::wstring skin = std::wstring(CPaintManagerUI::GetInstancePath()) + L"skin";
    CPaintManagerUI::SetResourcePath(skin.c_str());
    EXPECT_EQ(skin, std::wstring(CPaintManagerUI::GetResourcePath()));
    // CWndShadow::Initialize must succeed for this module.
    EXPECT_TRUE(CWndShadow::Initialize(GetModuleHandleW(nullptr)));
}

TEST_F(WindowTest, HintShowsOnlyWhileTheEditIsEmpty) {
    Open(L"\\xml\\controls.xml");
    CEditUI* edit = Find<CEditUI>(L"ebPwd");
    HWND native = edit->GetNativeWindow();
    RECT box = {};
    GetClientRect(native, &box);
    const COLORREF hint = RGB(0x9A, 0xA0, 0xA6);  // the library's default hint colour
    auto repaint = [&] {
        // RDW_UPDATENOW makes the native edit erase and paint before RedrawWindow returns.
        RedrawWindow(native, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        EXPECT_TRUE(testing_support::WaitDrawn(hwnd)) << "the window was not drawn";
    };
    edit->SetTipText(L"Password");
    repaint();
    // The pixel count with the hint shown is the baseline; more than 15 pixels near the hint
    // colour counts as the hint being drawn.
    int withHint = PixelsNear(native, box, hint, 10);
    EXPECT_GT(withHint, 15);

    edit->SetText(L"x");
    repaint();
    // With text present, fewer than a quarter of the baseline pixels may match: a baseline of 200
    // allows fewer than 50.
    EXPECT_LT(PixelsNear(native, box, hint, 10), withHint / 4);

    edit->SetText(L"");
    repaint();
    EXPECT_GT(PixelsNear(native, box, hint, 10), 15);

    // Also while it has the focus, with the caret in it.
    edit->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return GetFocus() == native; }));
    repaint();
    EXPECT_GT(PixelsNear(native, box, hint, 10), 15);

    // An empty tip text draws no hint, even while the edit is empty.
    edit->SetTipText(L"");
    repaint();
    EXPECT_LT(PixelsNear(native, box, hint, 10), withHint / 4);
}

TEST_F(WindowTest, ButtonsLookHotUnderTheMouseAndShowTheKeyboardFocus) {
    Open(L"\\xml\\controls.xml");
    CButtonUI* big = Find<CButtonUI>(L"btnBig");
    RECT rc = big->GetPos();
    // 20 pixels in from the button's top-left corner, inside the button and clear of its centre.
    const POINT probe = {rc.left + 20, rc.top + 20};
    // 5 pixels from the left at mid-height, a resting point off every button.
    MoveMouseTo(hwnd, POINT{5, GetSystemMetrics(SM_CYSCREEN) / 2});
    ASSERT_TRUE(testing_support::WaitInputTaken());
    UpdateWindow(hwnd);
    COLORREF normal = PixelAt(hwnd, probe);
    MoveMouseTo(hwnd, Centre(big));
    // The window is repainted on every poll, because the hot look appears only after a paint.
    ASSERT_TRUE(WaitUntil([&] {
        UpdateWindow(hwnd);
        return PixelAt(hwnd, probe) != normal;
    }));
    MoveMouseTo(hwnd, POINT{5, GetSystemMetrics(SM_CYSCREEN) / 2});
    EXPECT_TRUE(WaitUntil([&] {
        UpdateWindow(hwnd);
        return PixelAt(hwnd, probe) == normal;
    }));

    // A focus ring just inside the edge of the focused button.
    CButtonUI* ok = Find<CButtonUI>(L"btnOk");
    RECT okRect = ok->GetPos();
    // Three pixels in from the left edge at mid-height, where a focus ring just inside the edge
    // would show.
    const POINT edge = {okRect.left + 3, (okRect.top + okRect.bottom) / 2};
    UpdateWindow(hwnd);
    COLORREF unfocused = PixelAt(hwnd, edge);
    ok->SetFocus();
    UpdateWindow(hwnd);
    EXPECT_NE(unfocused, PixelAt(hwnd, edge));
    EXPECT_TRUE(ok->IsFocused());
}

// Whether the system watches the cursor for this window to leave (a polling timer).
bool TracksMouseLeave(HWND hwnd) {
    // TME_QUERY fills the structure with this thread's current tracking request; leave tracking is
    // on for this window only when hwndTrack is hwnd and TME_LEAVE is set.
    TRACKMOUSEEVENT query{sizeof(query), TME_QUERY, nullptr, 0};
    return TrackMouseEvent(&query) && query.hwndTrack == hwnd && (query.dwFlags & TME_LEAVE);
}

TEST_F(WindowTest, TheCursorIsWatchedOnlyWhileAButtonIsHot) {
    Open(L"\\xml\\controls.xml");
    const POINT plain = {5, GetSystemMetrics(SM_CYSCREEN) / 2};
    MoveMouseTo(hwnd, plain);
    ASSERT_TRUE(testing_support::WaitInputTaken());
    EXPECT_FALSE(TracksMouseLeave(hwnd)) << "a resting cursor over the background keeps a timer running";
    MoveMouseTo(hwnd, Centre(Find<CButtonUI>(L"btnBig")));
    EXPECT_TRUE(WaitUntil([&] { return TracksMouseLeave(hwnd); })) << "a hot button would stay hot off the window";
    MoveMouseTo(hwnd, plain);
    EXPECT_TRUE(WaitUntil([&] { return !TracksMouseLeave(hwnd); }));
}

TEST_F(WindowTest, ToolTipFollowsTheControlUnderTheMouse) {
    Open(L"\\xml\\controls.xml");
    CButtonUI* big = Find<CButtonUI>(L"btnBig");
    // Starting at (5, 5) means the next move enters btnBig from outside.
    MoveMouseTo(hwnd, POINT{5, 5});
    ASSERT_TRUE(testing_support::WaitInputTaken());
    MoveMouseTo(hwnd, Centre(big));
    HWND tip = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        tip = testing_support::ThreadToolTip();
        // The tooltip is polled until it exists and shows "Opens it" for this window.
        return tip && testing_support::ToolTipText(tip, hwnd) == L"Opens it";
    }));
    big->SetToolTip(L"打开 Zelvo");
    // A new tooltip text takes effect while the tip is already shown.
    EXPECT_EQ(L"打开 Zelvo", testing_support::ToolTipText(tip, hwnd));
    // Over a control without a tooltip there is none.
    MoveMouseTo(hwnd, Centre(Find(L"btnSecond")));
    EXPECT_TRUE(WaitUntil([&] { return testing_support::ToolTipText(tip, hwnd).empty(); }));
}

TEST_F(WindowTest, ActivationMayNotLiftTheDesktopWindow) {
    Open(L"\\xml\\controls.xml");
    // The system asks before it raises an activated window; a desktop window declines while
    // it is not topmost, and keeps every move its owner asks for.
    struct Case {
        HWND insertAfter;
        bool topmost;
        bool keepsOrder;
    } cases[] = {
        {HWND_TOP, false, true},
        {HWND_TOP, true, false},
        {HWND_BOTTOM, false, false},
        {HWND_TOPMOST, false, false},
        {HWND_NOTOPMOST, true, false},
    };
    for (const Case& c : cases) {
        // Sets the window's topmost state before each case, since that state decides the answer.
        SetWindowPos(hwnd, c.topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        WINDOWPOS pos = {};
        pos.hwnd = hwnd;
        pos.hwndInsertAfter = c.insertAfter;
        pos.flags = SWP_NOMOVE | SWP_NOSIZE;
        // Sent directly, as the system would before moving the window; the window may add
        // SWP_NOZORDER to refuse the change of z-order.
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        // SWP_NOZORDER is expected only for HWND_TOP on a window that is not topmost; every other
        // request, HWND_TOP on a topmost window included, is left unchanged.
        EXPECT_EQ(c.keepsOrder, (pos.flags & SWP_NOZORDER) != 0)
            << "insert after " << reinterpret_cast<intptr_t>(c.insertAfter) << ", topmost " << c.topmost;
    }
}

namespace {

// The rows and columns of a control's rectangle that hold pixels darker than white.
RECT InkBox(HWND hwnd, const RECT& rc) {
    HDC dc = GetDC(hwnd);
    // Starts inverted so the first dark pixel sets all four edges; if no pixel is dark, left stays
    // at or beyond right, which the callers check.
    RECT ink = {rc.right, rc.bottom, rc.left, rc.top};
    // Only the red channel is tested: a pixel counts as ink when its red value is below 160.
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (GetRValue(GetPixel(dc, x, y)) < 160) {
                ink.left = std::min<LONG>(ink.left, x);
                // Right and bottom are exclusive, hence the + 1.
                ink.right = std::max<LONG>(ink.right, x + 1);
                ink.top = std::min<LONG>(ink.top, y);
                ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
    ReleaseDC(hwnd, dc);
    return ink;
}

}  // namespace

// Children too large for a layout with fit="true" are zoomed down, gaps included.
TEST_F(WindowTest, AFittingLayoutZoomsContentThatDoesNotFit) {
    Open(L"\\xml\\fitting.xml");
    const RECT a = Find(L"boxA")->GetPos(), b = Find(L"boxB")->GetPos();
    // Heights and the gap are expected to within one pixel, with boxB still ending inside lytFit.
    EXPECT_NEAR(a.bottom - a.top, 100, 1);
    EXPECT_NEAR(b.bottom - b.top, 90, 1);
    EXPECT_NEAR(b.top - a.bottom, 10, 1);
    EXPECT_LE(b.bottom, Find(L"lytFit")->GetPos().bottom);
}

// A label with shrink="true" writes its text smaller until it fits; one without cuts it.
TEST_F(WindowTest, AShrinkingLabelShowsItsWholeTextSmaller) {
    Open(L"\\xml\\fitting.xml");
    const RECT shrinkBox = Find(L"lblShrink")->GetPos(), cutBox = Find(L"lblCut")->GetPos();
    const RECT shrink = InkBox(hwnd, shrinkBox), cut = InkBox(hwnd, cutBox);
    // Both labels must have drawn some ink before their sizes are compared.
    ASSERT_LT(shrink.left, shrink.right);
    ASSERT_LT(cut.left, cut.right);
    // The shrunk text is drawn less tall than the cut text.
    EXPECT_LT(shrink.bottom - shrink.top, cut.bottom - cut.top);
    // It uses the width it has, and stays inside it.
    EXPECT_GE(shrink.right - shrink.left, (shrinkBox.right - shrinkBox.left) * 3 / 4);
    EXPECT_LE(shrink.right, shrinkBox.right);
}

// A vector picture is drawn at the size it is shown: stretched over a control ten times as
// wide as high, its disc stays round, and its edge is smooth but no wider than two pixels.
TEST_F(WindowTest, AVectorPictureKeepsItsDiscRoundAndSharp) {
    Open(L"\\xml\\fitting.xml");
    const RECT rc = Find(L"picture")->GetPos();
    // The control's centre: the column and row through it cross the disc's full diameter.
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    HDC dc = GetDC(hwnd);
    auto red = [&](int x, int y) {
        const COLORREF c = GetPixel(dc, x, y);
        return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60;
    };
    // Partly covered: red over white, neither wholly.
    auto partly = [&](int x, int y) {
        const COLORREF c = GetPixel(dc, x, y);
        // Red near full with green strictly between 8 and 247, so neither pure red nor plain
        // white.
        return GetRValue(c) > 200 && GetGValue(c) > 8 && GetGValue(c) < 247;
    };
    int across = 0, down = 0, blended = 0;
    // The row 28 above the centre lies inside a disc about 80 across, so it crosses the edge
    // twice, once on each side.
    for (int x = rc.left; x < rc.right; ++x) {
        if (red(x, cy)) ++across;
        // Where the edge crosses this row it covers parts of pixels.
        if (partly(x, cy - 28)) ++blended;
    }
    for (int y = rc.top; y < rc.bottom; ++y)
        if (red(cx, y)) ++down;
    ReleaseDC(hwnd, dc);
    // About 80 red pixels down, and across within 2 of that, so the disc is not stretched by the
    // wide control.
    EXPECT_NEAR(down, 80, 3);
    EXPECT_NEAR(across, down, 2);
    EXPECT_GE(blended, 1) << "the edge is not smoothed";
    // At most 4 blended pixels on that row: no more than two for each edge crossing.
    EXPECT_LE(blended, 4) << "the edge is blurred";
}

// A window larger than its content: the skin lies in its rectangle, and a backdrop beside
// it is drawn but takes no click and is not found by name.
TEST_F(WindowTest, TheSkinLiesInItsRootRectAndABackdropIsDrawnButNeverClicked) {
    Open(L"\\xml\\controls.xml");
    const RECT content = {200, 100, 600, 500};
    // Puts the skin into the rectangle from (200, 100) to (600, 500) of a window that stays full
    // screen.
    window->Manager().SetRootRect(content);
    RECT root = window->Manager().GetRoot()->GetPos();
    EXPECT_TRUE(EqualRect(&root, &content));
    RECT edit = {};
    GetWindowRect(Find<CEditUI>(L"ebPwd")->GetNativeWindow(), &edit);
    // Converts the native edit's screen rectangle to client coordinates before comparing it with
    // the content.
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&edit), 2);
    RECT inside = {};
    EXPECT_TRUE(IntersectRect(&inside, &edit, &content) && EqualRect(&inside, &edit)) << "the native edit left the content";

    auto* backdrop = new CButtonUI;
    backdrop->SetName(L"btnBackdrop");
    backdrop->SetAttribute(L"bkcolor", L"#FFFF0000");
    const RECT beside = {0, 0, 200, 600};
    // The backdrop fills the strip to the left of the content.
    window->Manager().AddBackdrop(backdrop, beside);
    UpdateWindow(hwnd);
    const POINT middle = {100, 300};
    // A red pixel at (100, 300) shows the backdrop is drawn.
    EXPECT_EQ(PixelAt(hwnd, middle), RGB(255, 0, 0));
    EXPECT_EQ(window->Manager().FindControl(L"btnBackdrop"), nullptr);
    const int ups = journal.buttonUps;
    ClickAt(hwnd, middle);
    ASSERT_TRUE(WaitUntil([&] { return journal.buttonUps == ups + 1; })) << "the click did not arrive";
    testing_support::QuietWindow(100);
    // The click reached the window, yet the backdrop raised no notification.
    EXPECT_TRUE(journal.notifications.empty());

    window->Manager().RemoveBackdrops();
    UpdateWindow(hwnd);
    // After the backdrops are removed the strip is plain white again.
    EXPECT_EQ(PixelAt(hwnd, middle), RGB(255, 255, 255));
    // An empty root rectangle makes the root fill the client area again.
    window->Manager().SetRootRect(RECT{});
    RECT client = {};
    GetClientRect(hwnd, &client);
    root = window->Manager().GetRoot()->GetPos();
    EXPECT_TRUE(EqualRect(&root, &client));
}

// A button that goes while it looks hot (the end-rest button as a rest ends under the
// pointer) comes back plain once the pointer has moved elsewhere.
TEST_F(WindowTest, AButtonHiddenWithItsLayoutWhileHotComesBackPlain) {
    Open(L"\\xml\\controls.xml");
    CButtonUI* ok = Find<CButtonUI>(L"btnOk");
    const RECT rc = ok->GetPos();
    const POINT probe = {rc.left + 6, rc.top + 6};
    const POINT away = {5, GetSystemMetrics(SM_CYSCREEN) / 2};
    auto pointerAt = [&](POINT client) {
        ClientToScreen(hwnd, &client);
        POINT now{};
        return GetCursorPos(&now) && now.x == client.x && now.y == client.y;
    };
    // The pointer is parked away first, and GetCursorPos confirms it got there before the plain
    // look is sampled.
    MoveMouseTo(hwnd, away);
    ASSERT_TRUE(WaitUntil([&] { return pointerAt(away); })) << "the pointer did not move";
    UpdateWindow(hwnd);
    const COLORREF plain = PixelAt(hwnd, probe);
    MoveMouseTo(hwnd, Centre(ok));
    ASSERT_TRUE(WaitUntil([&] {
        UpdateWindow(hwnd);
        return PixelAt(hwnd, probe) != plain;
    })) << "the button never looked hot";

    // The bar is hidden while the button looks hot, the pointer leaves while it is hidden, and the
    // button must look plain once the bar is shown again.
    Find(L"lytBottom")->SetVisible(false);
    MoveMouseTo(hwnd, away);
    ASSERT_TRUE(WaitUntil([&] { return pointerAt(away); })) << "the pointer did not move";
    Find(L"lytBottom")->SetVisible(true);
    UpdateWindow(hwnd);
    EXPECT_EQ(PixelAt(hwnd, probe), plain) << "the button still looks hot";
}
