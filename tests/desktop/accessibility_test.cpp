// Tamsel.exe as a screen reader or a test tool sees it through Microsoft Active
// Accessibility (oleacc, across the process boundary): the controls by name, role, state
// and place, their default actions, which never open a way round the lock, and the focus
// events of the keyboard order.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "desktop_frame.h"
#include "frame_fixture.h"
#include "input.h"
#include "tamsel_install.h"
#include "test_support.h"

namespace {

using testing_support::kDeadlineMs;
using desktop_testing::Layout;
using desktop_testing::Topmost;
using testing_support::Process;
using testing_support::ReadFileBytes;
using testing_support::WaitUntil;

// One interface pointer, released when it goes.
template <class Interface>
class Com {
public:
    Com() = default;
    ~Com() {
        if (m_p) m_p->Release();
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    Interface* operator->() const { return m_p; }
    Interface* Get() const { return m_p; }
    Interface** Out() { return &m_p; }

private:
    Interface* m_p = nullptr;
};

VARIANT ChildId(long id) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::wstring Name(IAccessible* object, long id) {
    BSTR name = nullptr;
    if (object->get_accName(ChildId(id), &name) != S_OK || !name) return L"";
    std::wstring text(name, SysStringLen(name));
    SysFreeString(name);
    return text;
}

long NumberOf(HRESULT hr, const VARIANT& v) { return SUCCEEDED(hr) && v.vt == VT_I4 ? v.lVal : -1; }

// A child of the desktop's client as the test reads it: a control the desktop draws, or
// (object) a native window that answers for itself, the password box.
struct Child {
    long id = 0;
    bool object = false;
    std::wstring name;
    long role = 0;
    long state = 0;
    RECT location{};
};

std::vector<Child> ChildrenOf(IAccessible* client) {
    long count = 0;
    EXPECT_EQ(client->get_accChildCount(&count), S_OK);
    std::vector<VARIANT> found(static_cast<size_t>(count > 0 ? count : 1));
    long got = 0;
    EXPECT_EQ(AccessibleChildren(client, 0, count, found.data(), &got), S_OK);
    std::vector<Child> children;
    for (long i = 0; i < got; ++i) {
        Child child;
        if (found[i].vt == VT_DISPATCH) {
            child.object = true;
            found[i].pdispVal->Release();
        } else if (found[i].vt == VT_I4) {
            child.id = found[i].lVal;
            child.name = Name(client, child.id);
            VARIANT v;
            child.role = NumberOf(client->get_accRole(ChildId(child.id), &v), v);
            child.state = NumberOf(client->get_accState(ChildId(child.id), &v), v);
            long left = 0, top = 0, width = 0, height = 0;
            client->accLocation(&left, &top, &width, &height, ChildId(child.id));
            child.location = RECT{left, top, left + width, top + height};
        }
        children.push_back(child);
    }
    return children;
}

// The first child of that name; id 0 when there is none.
Child Named(const std::vector<Child>& children, const std::wstring& name) {
    for (const Child& child : children)
        if (!child.object && child.name == name) return child;
    return Child{};
}

bool Invisible(IAccessible* client, long id) {
    VARIANT v;
    return (NumberOf(client->get_accState(ChildId(id), &v), v) & STATE_SYSTEM_INVISIBLE) != 0;
}

int Starts(const std::wstring& exe) {
    const std::string trace = ReadFileBytes(exe + L".trace");
    int starts = 0;
    for (size_t at = trace.find("pid="); at != std::string::npos; at = trace.find("pid=", at + 1)) ++starts;
    return starts;
}

bool ChineseUi() { return a::IsChineseUiLanguage(GetUserDefaultUILanguage()); }

// The captions the desktop shows in the UI language.
struct Captions {
    const wchar_t* browser;
    const wchar_t* browserSys;
    const wchar_t* exit;
    const wchar_t* endRest;
    const wchar_t* wrongPassword;
};
Captions UiCaptions() {
    if (ChineseUi()) return {L"Zelvo", L"开始上网 Go!", L"退出桌面", L"关闭休息倒计时", L"密码错误！"};
    return {L"Zelvo", L"Go online!", L"Exit desktop", L"Turn off rest countdown", L"Password error!"};
}

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        CleanUp();
        layout = desktop_testing::MakeLayout(L"exe-accessible", nullptr);
        ASSERT_TRUE(testing_support::CopyFileTo(testing_support::BinPath(L"standin-maker.exe"), layout.Browser()));
    }
    void TearDown() override {
        client = nullptr;
        CleanUp();
        CoUninitialize();
    }
    static void CleanUp() {
        testing_support::KillProcesses(L"Tamsel.exe");
        testing_support::KillProcesses(L"Zelvo.exe");
        desktop_testing::RemoveKidSettings();
        if (HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr)) ShowWindow(taskbar, SW_SHOW);
    }

    // Starts the desktop and asks its window for the client's accessible object.
    void Start() {
        tamsel = testing_support::Start(layout.Exe());
        ASSERT_TRUE(tamsel.Valid());
        window = desktop_testing::WaitForDesktop();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(testing_support::WaitDrawn(window)) << "the desktop was not drawn";
        ASSERT_EQ(AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible,
                                             reinterpret_cast<void**>(clientObject.Out())),
                  S_OK);
        client = clientObject.Get();
        ASSERT_NE(client, nullptr);
    }

    // A rest with five minutes of rest time, begun from outside as a second start does.
    void BeginRest() {
        desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 0, "timeRest": 5})");
        EXPECT_EQ(testing_support::RunAndWait(layout.Exe() + L" --timeEnabled=true", kDeadlineMs), 0u);
        ASSERT_TRUE(WaitUntil([&] { return Topmost(window); })) << "no rest began";
        // The use period after this rest is a long one.
        desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 30, "timeRest": 5})");
        ASSERT_TRUE(testing_support::WaitDrawn(window)) << "the rest was not drawn";
    }

    void TypePassword(const wchar_t* text) {
        HWND box = FindWindowExW(window, nullptr, L"Edit", nullptr);
        ASSERT_NE(box, nullptr);
        DWORD_PTR ignored = 0;
        ASSERT_NE(SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, kDeadlineMs,
                                      &ignored),
                  0);
    }

    Layout layout;
    Process tamsel;
    HWND window = nullptr;
    Com<IAccessible> clientObject;
    IAccessible* client = nullptr;
};

// Registered once more under a Chinese UI language (the names follow it), and run at 144 DPI
// by tests/dpi (the places are the window's device pixels).
TEST_F(AccessibilityTest, UseModeShowsTheButtonsByNameInTheUiLanguageInsideTheWindow) {
    desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 30, "timeRest": 5})");
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<Child> children = ChildrenOf(client);
    RECT windowRect = {};
    GetWindowRect(window, &windowRect);
    const Captions captions = UiCaptions();
    for (const wchar_t* name : {captions.browser, captions.browserSys, captions.exit}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        const Child button = Named(children, name);
        ASSERT_NE(button.id, 0) << "no child of that name";
        EXPECT_EQ(button.role, ROLE_SYSTEM_PUSHBUTTON);
        EXPECT_EQ(button.state & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE), 0);
        EXPECT_NE(button.state & STATE_SYSTEM_FOCUSABLE, 0);
        RECT inside = {};
        EXPECT_TRUE(button.location.right > button.location.left && button.location.bottom > button.location.top);
        EXPECT_TRUE(IntersectRect(&inside, &button.location, &windowRect) && EqualRect(&inside, &button.location))
            << "outside the window";
    }
    // Where a person clicks by those places, the button is: the browser starts.
    const Child browser = Named(children, captions.browser);
    testing_support::ClickAt((browser.location.left + browser.location.right) / 2,
                             (browser.location.top + browser.location.bottom) / 2);
    EXPECT_TRUE(WaitUntil([&] { return Starts(layout.Browser()) == 1; })) << "the click missed the button";
    testing_support::KillProcesses(L"Zelvo.exe");

    // The end-rest button waits hidden; the countdown is there to be read; the password box
    // is the one native child, linked as its own object.
    EXPECT_TRUE(Invisible(client, Named(children, captions.endRest).id));
    // The countdown's text is read on request: after the first second, the time left.
    std::wstring names;
    EXPECT_TRUE(WaitUntil(
        [&] {
            names.clear();
            bool countdown = false;
            for (const Child& child : ChildrenOf(client)) {
                names += L"[" + child.name + L"]";
                countdown = countdown || (child.role == ROLE_SYSTEM_STATICTEXT && child.name.rfind(L"29:5", 0) == 0);
            }
            return countdown;
        }))
        << "no countdown text among " << testing::PrintToString(names);
    int objects = 0;
    for (const Child& child : children) objects += child.object ? 1 : 0;
    EXPECT_EQ(objects, 1);
    // No name ever shows what is typed into the box.
    TypePassword(L"secret-480917");
    for (const Child& child : ChildrenOf(client)) EXPECT_EQ(child.name.find(L"secret"), std::wstring::npos);
}

TEST_F(AccessibilityTest, TheBrowserButtonsDefaultActionStartsTheBrowserOnce) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<Child> children = ChildrenOf(client);
    const Captions captions = UiCaptions();
    int expected = 0;
    for (const wchar_t* name : {captions.browser, captions.browserSys}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        const Child button = Named(children, name);
        ASSERT_NE(button.id, 0);
        BSTR action = nullptr;
        ASSERT_EQ(client->get_accDefaultAction(ChildId(button.id), &action), S_OK);
        EXPECT_EQ(std::wstring(action ? action : L""), L"Press");
        SysFreeString(action);
        EXPECT_EQ(client->accDoDefaultAction(ChildId(button.id)), S_OK);
        ++expected;
        EXPECT_TRUE(WaitUntil([&] { return Starts(layout.Browser()) >= expected; }));
        testing_support::QuietWindow(1000);
        EXPECT_EQ(Starts(layout.Browser()), expected);
    }
}

// A reference taken before the rest: the same child ids, asked again under the rest screen.
TEST_F(AccessibilityTest, DuringARestTheBrowserButtonsAreInvisibleAndTheirDefaultActionStartsNothing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<Child> before = ChildrenOf(client);
    const Captions captions = UiCaptions();
    const long browsers[] = {Named(before, captions.browser).id, Named(before, captions.browserSys).id};
    const long exit = Named(before, captions.exit).id;
    for (long id : browsers) ASSERT_NE(id, 0);
    ASSERT_NE(exit, 0);

    ASSERT_NO_FATAL_FAILURE(BeginRest());
    for (long id : browsers) {
        EXPECT_TRUE(Invisible(client, id));
        EXPECT_FALSE(SUCCEEDED(client->accDoDefaultAction(ChildId(id))));
    }
    // The exit button gave way to the end-rest button.
    EXPECT_TRUE(Invisible(client, exit));
    EXPECT_FALSE(SUCCEEDED(client->accDoDefaultAction(ChildId(exit))));
    EXPECT_FALSE(Invisible(client, Named(ChildrenOf(client), captions.endRest).id));
    testing_support::QuietWindow(1500);
    EXPECT_EQ(Starts(layout.Browser()), 0);
    EXPECT_TRUE(Topmost(window));
    EXPECT_EQ(tamsel.Wait(0), STILL_ACTIVE);
}

// The password buttons pressed through accessibility check the password as a click does.
TEST_F(AccessibilityTest, ThePasswordButtonsStillNeedThePassword) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const Captions captions = UiCaptions();
    ASSERT_NO_FATAL_FAILURE(BeginRest());
    const long endRest = Named(ChildrenOf(client), captions.endRest).id;
    ASSERT_NE(endRest, 0);
    const struct {
        const wchar_t* typed;
        bool endsTheRest;
    } rest[] = {{L"", false}, {L"480916", false}, {L"480917", true}};
    for (const auto& attempt : rest) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(attempt.typed)));
        TypePassword(attempt.typed);
        EXPECT_EQ(client->accDoDefaultAction(ChildId(endRest)), S_OK);
        if (attempt.endsTheRest) {
            EXPECT_TRUE(WaitUntil([&] { return !Topmost(window); })) << "the rest did not end";
        } else {
            testing_support::QuietWindow(1000);
            EXPECT_TRUE(Topmost(window));
        }
    }
    EXPECT_TRUE(WaitUntil([&] { return Starts(layout.Browser()) == 1; })) << "the end of the rest starts it";

    const long exit = Named(ChildrenOf(client), captions.exit).id;
    ASSERT_NE(exit, 0);
    TypePassword(L"480916");
    EXPECT_EQ(client->accDoDefaultAction(ChildId(exit)), S_OK);
    EXPECT_TRUE(WaitUntil([&] { return Named(ChildrenOf(client), captions.wrongPassword).id != 0; }))
        << "the message line does not say so";
    EXPECT_EQ(tamsel.Wait(0), STILL_ACTIVE);

    TypePassword(L"480917");
    EXPECT_EQ(client->accDoDefaultAction(ChildId(exit)), S_OK);
    EXPECT_EQ(tamsel.Wait(kDeadlineMs), 0u);
}

// --- Events, as a screen reader hears them --------------------------------------------

struct WinEvent {
    DWORD event;
    HWND hwnd;
    LONG object;
    LONG child;
};
std::vector<WinEvent> g_events;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    g_events.push_back({event, hwnd, object, child});
}

// The events of one process between `first` and `last`, delivered to this thread while it
// pumps messages.
class EventHook {
public:
    EventHook(DWORD pid, DWORD first, DWORD last)
        : m_hook(SetWinEventHook(first, last, nullptr, OnWinEvent, pid, 0, WINEVENT_OUTOFCONTEXT)) {
        g_events.clear();
    }
    ~EventHook() {
        if (m_hook) UnhookWinEvent(m_hook);
    }
    EventHook(const EventHook&) = delete;
    EventHook& operator=(const EventHook&) = delete;
    bool Set() const { return m_hook != nullptr; }

private:
    HWINEVENTHOOK m_hook;
};

// Who an event names: the name the desktop gives its control, or "<box>" for the password
// box's own window.
std::wstring NameOf(const WinEvent& event, HWND box) {
    if (event.hwnd == box) return L"<box>";
    Com<IAccessible> object;
    VARIANT child;
    if (AccessibleObjectFromEvent(event.hwnd, event.object, event.child, object.Out(), &child) != S_OK ||
        !object.Get())
        return L"<unreadable>";
    return Name(object.Get(), child.vt == VT_I4 ? child.lVal : CHILDID_SELF);
}

// The names of the controls that the events of one kind name.
std::vector<std::wstring> Named(DWORD event) {
    std::vector<std::wstring> names;
    for (const WinEvent& e : g_events)
        if (e.event == event && e.object == OBJID_CLIENT && e.child != CHILDID_SELF) names.push_back(NameOf(e, nullptr));
    return names;
}

bool Contains(const std::vector<std::wstring>& names, const std::wstring& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The shown countdown's text ("mm:ss"), read through the accessible objects; empty when none
// is in view.
std::wstring ShownCountdown(IAccessible* client) {
    for (const Child& child : ChildrenOf(client)) {
        const std::wstring& n = child.name;
        const bool looksLikeTime = n.size() == 5 && n[2] == L':' && iswdigit(n[0]) && iswdigit(n[4]);
        if (child.role == ROLE_SYSTEM_STATICTEXT && looksLikeTime && !(child.state & STATE_SYSTEM_INVISIBLE))
            return n;
    }
    return L"";
}

// A 30-minute use period reads "30:00" before its first tick, not "00:00". The read that
// counts is one taken before the first tick: a later one reads "29:59" or less and says
// nothing, so the use period is begun again (timing off, then on, as a second start does)
// until a read comes before the tick. Before the first tick the label can only read the
// full length or what it read before; "30:00" never comes later, so luck cannot pass this.
TEST_F(AccessibilityTest, TheUseCountdownReadsItsFullLengthBeforeTheFirstTick) {
    desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 30, "timeRest": 5})");
    tamsel = testing_support::Start(layout.Exe());
    ASSERT_TRUE(tamsel.Valid());
    window = desktop_testing::WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible,
                                         reinterpret_cast<void**>(clientObject.Out())),
              S_OK);
    client = clientObject.Get();
    ASSERT_NE(client, nullptr);

    std::wstring seen = L"[start] " + ShownCountdown(client);
    bool full = seen == L"[start] 30:00";
    for (int attempt = 0; attempt < 20 && !full && seen.find(L"00:00") == std::wstring::npos; ++attempt) {
        DWORD_PTR ignored = 0;
        ASSERT_NE(SendMessageTimeoutW(window, a::WM_TIMING_DISABLE, 0, 0, SMTO_ABORTIFHUNG, kDeadlineMs, &ignored), 0);
        // Returns once the new use period has begun: its first tick is a second away.
        ASSERT_NE(SendMessageTimeoutW(window, a::WM_TIMING_ENABLE, 0, 0, SMTO_ABORTIFHUNG, kDeadlineMs, &ignored), 0);
        const std::wstring text = ShownCountdown(client);
        seen += L" [again] " + text;
        full = text == L"30:00";
    }
    EXPECT_TRUE(full) << "the use countdown read, at each begin of the use period: " << testing::PrintToString(seen);
}

// A rest is announced by what appears; the countdowns tick silently, read on request.
TEST_F(AccessibilityTest, ARestIsAnnouncedAndTheTickingCountdownIsNot) {
    desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 30, "timeRest": 5})");
    ASSERT_NO_FATAL_FAILURE(Start());
    const EventHook hook(tamsel.Id(), EVENT_OBJECT_SHOW, EVENT_OBJECT_NAMECHANGE);
    ASSERT_TRUE(hook.Set());
    testing_support::QuietWindow(3500);  // three ticks
    EXPECT_TRUE(Named(EVENT_OBJECT_NAMECHANGE).empty()) << "the use countdown is announced as it ticks";

    ASSERT_NO_FATAL_FAILURE(BeginRest());
    const Captions captions = UiCaptions();
    EXPECT_TRUE(WaitUntil([&] { return Contains(Named(EVENT_OBJECT_SHOW), captions.endRest); }));
    EXPECT_TRUE(Contains(Named(EVENT_OBJECT_HIDE), captions.exit));
    EXPECT_TRUE(Contains(Named(EVENT_OBJECT_NAMECHANGE), ChineseUi() ? L"休息倒计时" : L"Rest Countdown"))
        << "the rest's caption is not read out";

    g_events.clear();
    testing_support::QuietWindow(3500);  // three ticks
    EXPECT_TRUE(Named(EVENT_OBJECT_NAMECHANGE).empty()) << "the rest countdown is announced as it ticks";
}

// --- The keyboard order, as focus events tell it ---------------------------------------

TEST_F(AccessibilityTest, TabMovesTheFocusInTheKeyboardOrderAndRaisesAFocusEventEachTime) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const HWND box = desktop_testing::FocusPasswordBox(window);
    ASSERT_NE(box, nullptr);
    const EventHook hook(tamsel.Id(), EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS);
    ASSERT_TRUE(hook.Set());
    const Captions captions = UiCaptions();
    // From the password box: the exit button, round to the two browser buttons, back to the box.
    for (const wchar_t* expected : {captions.exit, captions.browser, captions.browserSys, L"<box>"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(expected)));
        testing_support::QuietWindow(200);  // late events of the last key are not this one's
        g_events.clear();
        testing_support::PressKey(VK_TAB);
        ASSERT_TRUE(WaitUntil([] { return !g_events.empty(); })) << "no focus event";
        EXPECT_EQ(NameOf(g_events.back(), box), expected);
    }

    // Enter and Space press the focused button: each starts the browser once, and neither
    // checks the password.
    int expected = 0;
    for (WORD key : {WORD(VK_RETURN), WORD(VK_SPACE)}) {
        SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Space");
        ASSERT_EQ(desktop_testing::FocusPasswordBox(window), box);  // the browser took the focus before
        testing_support::PressChord({VK_SHIFT, VK_TAB});             // back from the box to "Go online!"
        testing_support::PressKey(key);
        ++expected;
        EXPECT_TRUE(WaitUntil([&] { return Starts(layout.Browser()) >= expected; }));
        testing_support::QuietWindow(500);
        EXPECT_EQ(Starts(layout.Browser()), expected);
        testing_support::KillProcesses(L"Zelvo.exe");
    }
    EXPECT_EQ(Named(ChildrenOf(client), UiCaptions().wrongPassword).id, 0);
    EXPECT_EQ(tamsel.Wait(0), STILL_ACTIVE);
}

}  // namespace
