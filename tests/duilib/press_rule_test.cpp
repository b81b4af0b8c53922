// The press rule through a real window and real input: every way a person presses or focuses
// a button (a click, Space, Enter, a screen reader's "Press" and focus, Tab) against every
// state the button may be in. Only a button in reach reacts; no input may skip the rule.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "UIlib.h"
#include "accessible_client.h"
#include "input.h"
#include "skin_window.h"
#include "test_support.h"

namespace {

using DuiLib::CControlUI;
using testing_support::WaitUntil;

enum class State { kReachable, kHidden, kDisabled, kCovered, kPastTheContentEdge, kOnAnotherMonitor };

enum class Input { kClick, kSpace, kEnter, kAccessiblePress, kTab, kAccessibleFocus };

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
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(hwnd) && GetForegroundWindow() == hwnd; }))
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
            aim = POINT{other.left + 10, (other.top + other.bottom) / 2};
            return beyond;
        }
        }
        return target;
    }

    // Presses a key and waits until its release has been handled.
    ::testing::AssertionResult Key(WORD key) {
        const int ups = window->keyUps;
        testing_support::PressKey(key);
        if (WaitUntil([&] { return window->keyUps > ups; })) return ::testing::AssertionSuccess();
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
            EXPECT_TRUE(WaitUntil([&] { return window->buttonUps > 0; }))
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

    // Whether the subject's click was raised; no other control's may be.
    bool Pressed(CControlUI* subject) const {
        const std::vector<CControlUI*>& clicks = window->clicks;
        EXPECT_TRUE(clicks.empty() || (clicks.size() == 1 && clicks[0] == subject))
            << clicks.size() << " clicks, not only the subject's";
        return !clicks.empty() && clicks[0] == subject;
    }

    CountingWindow* window = nullptr;
    HWND hwnd = nullptr;
    IAccessible* client = nullptr;
};

TEST_F(PressRuleTest, EveryInputPressesOrFocusesOnlyAButtonInReach) {
    const struct {
        State state;
        const char* name;
        bool reachable;
    } states[] = {
        {State::kReachable, "reachable", true},
        {State::kHidden, "hidden", false},
        {State::kDisabled, "disabled", false},
        {State::kCovered, "covered at its middle", false},
        {State::kPastTheContentEdge, "with its middle past the content's edge", false},
        {State::kOnAnotherMonitor, "on another monitor (a backdrop)", false},
    };
    const struct {
        Input input;
        const char* name;
    } inputs[] = {
        {Input::kClick, "a click"},
        {Input::kSpace, "Space"},
        {Input::kEnter, "Enter"},
        {Input::kAccessiblePress, "accessibility Press"},
        {Input::kTab, "Tab"},
        {Input::kAccessibleFocus, "accessibility focus"},
    };
    for (const auto& row : states) {
        for (const auto& column : inputs) {
            SCOPED_TRACE(std::string(column.name) + " on a button " + row.name);
            ASSERT_NO_FATAL_FAILURE(Open());
            POINT aim{};
            CControlUI* subject = PutInto(row.state, aim);
            EXPECT_EQ(Reaches(column.input, subject, aim), row.reachable);
            Close();
        }
    }
}

}  // namespace
