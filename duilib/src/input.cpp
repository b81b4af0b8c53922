// A person's input to the controls: the press rule, the pointer (hot, pushed, capture), the
// keys Space, Enter, Escape and Tab, and the keyboard focus.
#include "input.h"

#include <vector>

#include "accessible.h"
#include "control_impl.h"
#include "paint_manager_state.h"

namespace DuiLib {

namespace {

POINT Middle(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

bool IsButton(const CControlUI* control) { return control && ControlImpl::Of(control)->IsClickable(); }

// A button's look follows the state: hot under the pointer, sunk while held down.
void ShowLook(const InputState& in, CControlUI* control) {
    if (control) ControlImpl::Of(control)->ShowInputState(control == in.hot, control == in.pushed);
}

void SetHot(PaintManagerState* s, CControlUI* control) {
    CControlUI* old = s->input.hot;
    if (old == control) return;
    s->input.hot = control;
    ShowLook(s->input, old);
    ShowLook(s->input, control);
}

void SetPushed(PaintManagerState* s, CControlUI* control, bool byKey) {
    CControlUI* old = s->input.pushed;
    s->input.pushed = control;
    s->input.pushedByKey = control && byKey;
    if (old == control) return;
    ShowLook(s->input, old);
    ShowLook(s->input, control);
}

// Leave tracking only while a button looks hot: the system watches a tracked cursor with a
// timer, which would wake a full-screen window all day long.
void TrackLeave(PaintManagerState* s) {
    const bool wantLeave = s->input.hot != nullptr;
    if (wantLeave == s->input.trackingLeave) return;
    TRACKMOUSEEVENT tme{sizeof(tme), wantLeave ? TME_LEAVE : TME_LEAVE | TME_CANCEL, s->hwnd, 0};
    if (TrackMouseEvent(&tme)) s->input.trackingLeave = wantLeave;
}

CControlUI* ControlAt(PaintManagerState* s, POINT pt) {
    return s->root ? ControlImpl::Of(s->root)->HitTest(pt) : nullptr;
}

CControlUI* IfPressable(CControlUI* control) { return IsButton(control) && IsReachable(control) ? control : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// The press rule.

bool IsInSight(const CControlUI* control) {
    PaintManagerState* s = control ? PaintManagerState::Of(control->GetManager()) : nullptr;
    if (!s || !s->root || !control->IsVisible()) return false;
    // The root lies in the laid-out content, so a hit from it is inside the content and never
    // a backdrop. What shows at the middle is the control or lies inside it (a layout's own
    // parts).
    return IsInside(ControlAt(s, Middle(control->GetPos())), control);
}

bool IsReachable(const CControlUI* control) { return IsInSight(control) && control->IsEnabled(); }

bool Press(CControlUI* control) { return IfPressable(control) && control->Activate(); }

bool IsPushed(const CControlUI* control) {
    const PaintManagerState* s = control ? PaintManagerState::Of(control->GetManager()) : nullptr;
    return s && s->input.pushed == control;
}

// ---------------------------------------------------------------------------
// The pointer.

CControlUI* PressableAt(PaintManagerState* s, POINT pt) { return IfPressable(ControlAt(s, pt)); }

void PointerDown(PaintManagerState* s, POINT pt) {
    CControlUI* button = PressableAt(s, pt);
    if (!button) return;
    SetPushed(s, button, false);
    SetCapture(s->hwnd);
}

void PointerUp(PaintManagerState* s, POINT pt) {
    CControlUI* pushed = s->input.pushedByKey ? nullptr : s->input.pushed;
    if (pushed) SetPushed(s, nullptr, false);
    if (s->hwnd && GetCapture() == s->hwnd) ReleaseCapture();
    // A click is a press and a release on the same button.
    if (pushed && PressableAt(s, pt) == pushed) Press(pushed);
}

void PointerMoved(PaintManagerState* s, POINT pt) {
    CControlUI* hit = ControlAt(s, pt);
    CControlUI* button = IfPressable(hit);
    // While one button is held down, no other looks hot.
    if (s->input.pushed && button != s->input.pushed) button = nullptr;
    SetHot(s, button);
    if (hit != s->tipOwner) UpdateToolTip(s, hit && !ControlImpl::Of(hit)->toolTip.empty() ? hit : nullptr);
    TrackLeave(s);
}

void PointerLeft(PaintManagerState* s) {
    s->input.trackingLeave = false;
    if (!s->input.pushed) SetHot(s, nullptr);
}

void CaptureChanged(PaintManagerState* s, HWND newCapture) {
    if (s->input.pushed && !s->input.pushedByKey && newCapture != s->hwnd) SetPushed(s, nullptr, false);
}

void ShowPointerCursor(PaintManagerState* s) {
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(s->hwnd, &pt);
    SetCursor(LoadCursorW(nullptr, PressableAt(s, pt) ? IDC_HAND : IDC_ARROW));
}

// ---------------------------------------------------------------------------
// Keys.

bool KeyDown(PaintManagerState* s, WPARAM key) {
    if (key != VK_SPACE || !IsButton(s->input.focus)) return HandleWindowKey(s, key);
    // Space holds the focused button down until it is released; a held key repeats.
    if (!s->input.pushed && IsReachable(s->input.focus)) SetPushed(s, s->input.focus, true);
    return true;
}

bool KeyUp(PaintManagerState* s, WPARAM key) {
    if (key != VK_SPACE || !s->input.pushedByKey || s->input.pushed != s->input.focus) return false;
    CControlUI* button = s->input.pushed;
    SetPushed(s, nullptr, false);
    Press(button);
    return true;
}

bool HandleWindowKey(PaintManagerState* s, WPARAM key) {
    if (key == VK_TAB) {
        MoveFocus(s, GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    if (key != VK_RETURN && key != VK_ESCAPE) return false;
    // Enter presses the focused button, as Space and a click do; elsewhere it is the window's.
    if (key == VK_RETURN && IsButton(s->input.focus) && Press(s->input.focus)) return true;
    if (s->owner) {
        BOOL handled = FALSE;
        if (s->owner->OnDefaultKey(key, 0, handled) == 0) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The focus.

void SetFocusControl(CPaintManagerUI* manager, CControlUI* control, bool fromKeyboard) {
    PaintManagerState* s = PaintManagerState::Of(manager);
    CControlUI* old = s->input.focus;
    s->input.focus = control;
    // Space held on the button that had the focus presses nothing when it is let go.
    if (s->input.pushedByKey && s->input.pushed != control) SetPushed(s, nullptr, false);
    if (old && old != control) old->Invalidate();
    if (!control) return;
    bool moved = old != control;
    if (HWND native = ControlImpl::Of(control)->NativeWindow()) {
        if (GetFocus() != native) {
            ::SetFocus(native);
            moved = true;
        }
        if (fromKeyboard) SendMessageW(native, EM_SETSEL, 0, -1);
    } else if (s->hwnd && GetFocus() != s->hwnd) {
        ::SetFocus(s->hwnd);
        moved = true;
    }
    // A control that keeps the focus looks as it did: nothing to repaint.
    if (moved) control->Invalidate();
    if (old != control) RaiseFocusEvent(control);
}

void WindowFocusLost(PaintManagerState* s) {
    // Space's release goes elsewhere now: the button it holds down comes back up unpressed.
    if (s->input.pushedByKey) SetPushed(s, nullptr, false);
    // The focused button's ring goes; an edit shows its own.
    CControlUI* focus = s->input.focus;
    if (focus && !ControlImpl::Of(focus)->NativeWindow()) focus->Invalidate();
}

void WindowFocusGained(PaintManagerState* s) {
    CControlUI* focus = s->input.focus;
    if (!focus) return;
    if (HWND native = ControlImpl::Of(focus)->NativeWindow()) {
        if (focus->IsVisible()) ::SetFocus(native);  // handed on to the focused edit
        return;
    }
    focus->Invalidate();
    RaiseFocusEvent(focus);  // the system has just announced the window itself
}

void MoveFocus(PaintManagerState* s, bool backwards) {
    std::vector<CControlUI*> order;
    FindInTree(s->root, [&](CControlUI* c) {
        if (ControlImpl::Of(c)->IsFocusable() && IsReachable(c)) order.push_back(c);
        return false;
    });
    if (order.empty()) return;
    int current = -1;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == s->input.focus) current = static_cast<int>(i);
    int count = static_cast<int>(order.size());
    int next = current < 0 ? (backwards ? count - 1 : 0)
                           : (current + (backwards ? count - 1 : 1)) % count;
    SetFocusControl(order[next]->GetManager(), order[next], true);
}

void ForgetInput(PaintManagerState* s, const CControlUI* within) {
    auto goes = [within](const CControlUI* c) { return c && (!within || IsInside(c, within)); };
    InputState& in = s->input;
    if (goes(in.focus)) in.focus = nullptr;
    if (goes(in.hot)) SetHot(s, nullptr);
    if (goes(in.pushed)) {
        const bool captured = !in.pushedByKey;
        SetPushed(s, nullptr, false);
        if (captured && s->hwnd && GetCapture() == s->hwnd) ReleaseCapture();
    }
    if (goes(s->tipOwner)) s->tipOwner = nullptr;
}

}  // namespace DuiLib
