// The library's controls through Microsoft Active Accessibility, in process: which controls
// a screen reader is told about, and their names, roles, states and actions.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "UIlib.h"
#include "accessible_client.h"
#include "skin_window.h"
#include "test_support.h"

namespace {


// Each test opens its own popup from the accessible.xml skin and works through the client
// accessible object of that window, reaching controls only by the child ids the client hands out.
class AccessibleTest : public testing::Test {
protected:
    // COM is initialised before any accessibility call, and the instance and resource path are set
    // before the window loads its skin; the client is asked for only after the window has been
    // drawn.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        DuiLib::CPaintManagerUI::SetResourcePath((testing_support::BinDir() + L"\\duilib-skins").c_str());
        window = new CountingWindow(L"\\xml\\accessible.xml");
        hwnd = window->CreateWnd(nullptr, L"Accessible test", L"AccessibleTest", DuiLib::kWindowPopup);
        ASSERT_NE(hwnd, nullptr);
        window->ShowWnd(true, true, 0, 0, 0, -1, -1);
        ASSERT_TRUE(testing_support::WaitDrawn(hwnd)) << "the window was not drawn";
        ASSERT_EQ(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&client)),
                  S_OK);
        ASSERT_NE(client, nullptr);
    }
    // The client is released before the window goes, and queued messages are pumped before COM is
    // uninitialised; IsWindow covers a test that has already destroyed the window itself.
    void TearDown() override {
        if (client) client->Release();
        if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        testing_support::PumpQueued();
        CoUninitialize();
    }

    // The child id of a control, found by asking the client for every child's name.
    long IdOf(const std::wstring& name) { return ChildNamed(client, name); }
    std::wstring NameOf(long id) { return ChildName(client, id); }
    // Reads a numeric property through a member pointer such as get_accRole or get_accState; a
    // failed call or a result not of type VT_I4 gives -1, so a role or state check then fails
    // instead of passing.
    long Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), long id) {
        VARIANT v;
        v.vt = VT_EMPTY;
        return SUCCEEDED((client->*get)(ChildId(id), &v)) && v.vt == VT_I4 ? v.lVal : -1;
    }
    DuiLib::CControlUI* Find(const wchar_t* name) { return window->Manager().FindControl(name); }

    CountingWindow* window = nullptr;
    HWND hwnd = nullptr;
    IAccessible* client = nullptr;
};

TEST_F(AccessibleTest, EachControlHasItsNameRoleStateAndAnActionOnlyWhereAClickCouldReachIt) {
    const struct {
        const wchar_t* control;
        const wchar_t* name;
        long role;
        // Every bit in stateSet must be set and every bit in stateClear must be clear; a 0 demands
        // nothing.
        long stateSet;
        long stateClear;
        // Whether the default action should succeed and record exactly one click on that very
        // control.
        bool pressable;
    } cases[] = {
        {L"btnPicture", L"Open the picture", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE,
         STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE, true},
        {L"btnText", L"Text", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_INVISIBLE, true},
        {L"btnOff", L"Off", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_UNAVAILABLE, STATE_SYSTEM_INVISIBLE, false},
        {L"btnHidden", L"Hidden", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_INVISIBLE, 0, false},
        {L"btnUnder", L"Under", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_INVISIBLE, 0, false},
        {L"lytDoors", L"Doors", ROLE_SYSTEM_GROUPING, 0, STATE_SYSTEM_INVISIBLE, false},
        {L"lblPlain", L"Plain", ROLE_SYSTEM_STATICTEXT, STATE_SYSTEM_READONLY, STATE_SYSTEM_FOCUSABLE, false},
        {L"lblCover", L"Cover", ROLE_SYSTEM_STATICTEXT, 0, STATE_SYSTEM_INVISIBLE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.control)));
        // Children are looked up by accessible name, not by control name, so a name missing from
        // the client gives id 0 and stops the case here.
        const long id = IdOf(c.name);
        ASSERT_NE(id, 0) << "not among the children";
        EXPECT_EQ(Number(&IAccessible::get_accRole, id), c.role);
        const long state = Number(&IAccessible::get_accState, id);
        EXPECT_EQ(state & c.stateSet, c.stateSet);
        EXPECT_EQ(state & c.stateClear, 0);

        // Comparing the click count before and after keeps earlier cases in the loop out of this
        // one; the newest click must be the control found by its skin name.
        const size_t clicksBefore = window->clicks.size();
        const HRESULT pressed = client->accDoDefaultAction(ChildId(id));
        EXPECT_EQ(SUCCEEDED(pressed), c.pressable) << std::hex << pressed;
        EXPECT_EQ(window->clicks.size(), clicksBefore + (c.pressable ? 1 : 0));
        const DuiLib::CControlUI* clicked = window->clicks.size() > clicksBefore ? window->clicks.back() : nullptr;
        EXPECT_EQ(clicked, c.pressable ? Find(c.control) : nullptr);
    }
}

TEST_F(AccessibleTest, TheChildrenAreTheReadableControlsAndTheEditIsItsOwnObject) {
    long count = 0;
    ASSERT_EQ(client->get_accChildCount(&count), S_OK);
    // Five buttons, the captioned layout, two labels and the edit; not the plain decoration,
    // the layouts without a caption or the root.
    EXPECT_EQ(count, 9);
    // Only one child is expected to answer get_accChild with an object of its own; the others are
    // plain elements known only by their number.
    long objects = 0;
    for (long id = 1; id <= count; ++id) {
        IDispatch* child = nullptr;
        if (client->get_accChild(ChildId(id), &child) == S_OK && child) {
            ++objects;
            child->Release();
        }
    }
    EXPECT_EQ(objects, 1);
    VARIANT first;
    // Navigation starts at the captioned layout "Doors", not at any of the buttons.
    ASSERT_EQ(client->accNavigate(NAVDIR_FIRSTCHILD, ChildId(CHILDID_SELF), &first), S_OK);
    EXPECT_EQ(first.vt, VT_I4);
    EXPECT_EQ(NameOf(first.lVal), L"Doors");
    BSTR description = nullptr;
    ASSERT_EQ(client->get_accDescription(ChildId(IdOf(L"Text")), &description), S_OK);
    EXPECT_EQ(std::wstring(description), L"Says more");
    SysFreeString(description);
}

TEST_F(AccessibleTest, FocusHitTestAndPlaceFollowTheControls) {
    const long id = IdOf(L"Text");
    ASSERT_NE(id, 0);
    ASSERT_EQ(client->accSelect(SELFLAG_TAKEFOCUS, ChildId(id)), S_OK);
    EXPECT_TRUE(Find(L"btnText")->IsFocused());
    EXPECT_NE(Number(&IAccessible::get_accState, id) & STATE_SYSTEM_FOCUSED, 0);
    VARIANT focus;
    ASSERT_EQ(client->get_accFocus(&focus), S_OK);
    EXPECT_EQ(focus.vt, VT_I4);
    EXPECT_EQ(focus.lVal, id);
    // "Under" is reported invisible in the first test, and an invisible child cannot take the
    // focus.
    EXPECT_FALSE(SUCCEEDED(client->accSelect(SELFLAG_TAKEFOCUS, ChildId(IdOf(L"Under")))));

    long left = 0, top = 0, width = 0, height = 0;
    // accLocation answers in screen coordinates while GetPos is relative to the client area, so
    // only the corner is converted with ClientToScreen; width and height compare directly.
    ASSERT_EQ(client->accLocation(&left, &top, &width, &height, ChildId(id)), S_OK);
    RECT pos = Find(L"btnText")->GetPos();
    POINT corner = {pos.left, pos.top};
    ClientToScreen(hwnd, &corner);
    EXPECT_EQ(left, corner.x);
    EXPECT_EQ(top, corner.y);
    EXPECT_EQ(width, pos.right - pos.left);
    EXPECT_EQ(height, pos.bottom - pos.top);

    VARIANT hit;
    // Hit-testing the centre of that rectangle must come back to the same child id.
    ASSERT_EQ(client->accHitTest(left + width / 2, top + height / 2, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(hit.lVal, id);
}

// A screen reader may hold the object longer than the window lives.
TEST_F(AccessibleTest, AnObjectHeldAfterTheWindowAnswersNothing) {
    // The client is still held after the window is gone and its messages pumped; both a query and
    // an action must then report failure.
    DestroyWindow(hwnd);
    testing_support::PumpQueued();
    long count = 0;
    EXPECT_FALSE(SUCCEEDED(client->get_accChildCount(&count)));
    EXPECT_FALSE(SUCCEEDED(client->accDoDefaultAction(ChildId(1))));
}

}  // namespace
