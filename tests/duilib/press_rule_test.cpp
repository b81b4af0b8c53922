// The press rule through a real window and real input: every way a person presses or focuses
// a button (a click, Space, Enter, a screen reader's "Press" and focus, Tab) against every
// state the button may be in. Only a button in reach reacts; no input may skip the rule.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>

#include "UIlib.h"
#include "accessible_client.h"
#include "input.h"
#include "skin_window.h"
#include "test_support.h"

namespace {

using DuiLib::CControlUI;
using testing_support::WaitUntil;

// Far above the slowest delivery of one injected input seen on a loaded machine.
constexpr DWORD kInputArrivesMs = 30000;

enum class State { kReachable, kHidden, kDisabled, kCovered, kPastTheContentEdge, kOnAnotherMonitor };

const char* NameOf(State state) {
    switch (state) {
    case State::kReachable: return "reachable";
    case State::kHidden: return "hidden";
    case State::kDisabled: return "disabled";
    case State::kCovered: return "covered at its middle";
    case State::kPastTheContentEdge: return "its middle past the content's edge";
    case State::kOnAnotherMonitor: return "on another monitor (a backdrop)";
    }
    return "?";
}

enum class Input { kClick, kSpace, kEnter, kAccessiblePress, kTab, kAccessibleFocus };

const char* NameOf(Input input) {
    switch (input) {
    case Input::kClick: return "click";
    case Input::kSpace: return "Space";
    case Input::kEnter: return "Enter";
    case Input::kAccessiblePress: return "accessibility Press";
    case Input::kTab: return "Tab";
    case Input::kAccessibleFocus: return "accessibility focus";
    }
    return "?";
}

POINT Middle(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

class PressRuleTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        DuiLib::CPaintManagerUI::SetResourcePath((testing_support::BinDir() + L"\\duilib-skins").c_str());
    }
    void TearDown() override {
        Close();
        CoUninitialize();
    }

    void Open() {
        window = new CountingWindow(L"\\xml\\press.xml");
        hwnd = window->CreateWnd(nullptr, L"Press rule test", L"PressRuleTest", DuiLib::kWindowPopup);
        ASSERT_NE(hwnd, nullptr);
        window->ShowWnd(true, true, 0, 0, 0, -1, -1);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(hwnd) && GetForegroundWindow() == hwnd; }, kInputArrivesMs))
            << "the window did not come to the front";
        ASSERT_EQ(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&client)),
                  S_OK);
    }
    void Close() {
        if (client) client->Release();
        client = nullptr;
        if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);  // the window deletes itself
        hwnd = nullptr;
        window = nullptr;
    }
    CControlUI* Find(const wchar_t* name) { return window->Manager().FindControl(name); }

    // Puts the target into the state; returns the button the inputs aim at and, in `aim`, the
    // point a click aims at: a part of the button still in view, where there is one.
    CControlUI* PutInto(State state, POINT& aim) {
        CControlUI* target = Find(L"btnTarget");
        const RECT rc = target->GetPos();
        aim = POINT{rc.left + 10, (rc.top + rc.bottom) / 2};
        RECT client{};
        GetClientRect(hwnd, &client);
        switch (state) {
        case State::kReachable: break;
        case State::kHidden: target->SetVisible(false); break;
        case State::kDisabled: target->SetEnabled(false); break;
        case State::kCovered: Find(L"cover")->SetVisible(true); break;
        case State::kPastTheContentEdge:
            // The content ends a quarter into the button: its left end is in view, its middle not.
            window->Manager().SetRootRect(RECT{0, 0, rc.left + (rc.right - rc.left) / 4, client.bottom});
            break;
        case State::kOnAnotherMonitor: {
            // The content keeps the top half; a button of the other monitor's scene the bottom.
            window->Manager().SetRootRect(RECT{0, 0, client.right, client.bottom / 2});
            auto* beyond = new DuiLib::CButtonUI;
            beyond->SetText(L"Beyond");
            const RECT other{0, client.bottom / 2, client.right, client.bottom};
            window->Manager().AddBackdrop(beyond, other);
            aim = POINT{other.left + 10, Middle(other).y};
            return beyond;
        }
        }
        return target;
    }

    // Presses a key and waits until its release has been handled.
    ::testing::AssertionResult Key(WORD key) {
        const int ups = window->keyUps;
        testing_support::PressKey(key);
        if (WaitUntil([&] { return window->keyUps > ups; }, kInputArrivesMs)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the key's release did not reach the window";
    }

    // Gives the input to the subject; true when the subject was pressed (for a press) or got
    // the focus (for a focus).
    bool Reaches(Input input, CControlUI* subject, POINT aim) {
        const std::wstring name = subject->GetText().GetData();
        switch (input) {
        case Input::kClick: {
            POINT screen = aim;
            ClientToScreen(hwnd, &screen);
            testing_support::ClickAt(screen.x, screen.y);
            EXPECT_TRUE(WaitUntil([&] { return window->buttonUps > 0; }, kInputArrivesMs))
                << "the click did not reach the window";
            return Pressed(subject);
        }
        case Input::kSpace:
        case Input::kEnter:
            // The program may put the focus anywhere; the key must still ask the rule.
            subject->SetFocus();
            EXPECT_TRUE(Key(input == Input::kSpace ? VK_SPACE : VK_RETURN));
            return Pressed(subject);
        case Input::kAccessiblePress: {
            // A control a screen reader is not told about cannot be pressed through it.
            const long id = ChildNamed(client, name);
            return id != 0 && SUCCEEDED(client->accDoDefaultAction(ChildId(id))) && Pressed(subject);
        }
        case Input::kTab:
            Find(L"btnFirst")->SetFocus();
            EXPECT_TRUE(Key(VK_TAB));
            return subject->IsFocused();
        case Input::kAccessibleFocus: {
            Find(L"btnFirst")->SetFocus();
            const long id = ChildNamed(client, name);
            return id != 0 && SUCCEEDED(client->accSelect(SELFLAG_TAKEFOCUS, ChildId(id))) && subject->IsFocused();
        }
        }
        return false;
    }

    // The subject's click, and no other, was raised.
    bool Pressed(CControlUI* subject) const {
        EXPECT_LE(window->clicks.size(), 1u) << "more than one click";
        return window->clicks.size() == 1 && window->clicks[0] == subject;
    }

    CountingWindow* window = nullptr;
    HWND hwnd = nullptr;
    IAccessible* client = nullptr;
};

TEST_F(PressRuleTest, EveryInputPressesOrFocusesOnlyAButtonInReach) {
    const struct {
        State state;
        bool reachable;
    } states[] = {
        {State::kReachable, true},           {State::kHidden, false},
        {State::kDisabled, false},           {State::kCovered, false},
        {State::kPastTheContentEdge, false}, {State::kOnAnotherMonitor, false},
    };
    const Input inputs[] = {Input::kClick, Input::kSpace, Input::kEnter, Input::kAccessiblePress,
                            Input::kTab,   Input::kAccessibleFocus};
    for (const auto& row : states) {
        for (Input input : inputs) {
            SCOPED_TRACE(std::string(NameOf(input)) + " on a button " + NameOf(row.state));
            ASSERT_NO_FATAL_FAILURE(Open());
            POINT aim{};
            CControlUI* subject = PutInto(row.state, aim);
            EXPECT_EQ(Reaches(input, subject, aim), row.reachable);
            Close();
        }
    }
}

}  // namespace
