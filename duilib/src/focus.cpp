// Keyboard focus: which control has it, the Tab order, and the window's Enter, Escape and Tab.
#include "paint_manager_state.h"

#include <vector>

#include "accessible.h"
#include "control_impl.h"

namespace DuiLib {

namespace {

// A control under another one (a rest overlay over the browser buttons) is not reachable.
bool IsReachable(PaintManagerState* s, CControlUI* c) {
    RECT rc = c->GetPos();
    POINT centre{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    return s->root && ControlImpl::Of(s->root)->HitTest(centre) == c;
}

}  // namespace

void SetFocusControl(CPaintManagerUI* manager, CControlUI* control, bool fromKeyboard) {
    PaintManagerState* s = PaintManagerState::Of(manager);
    CControlUI* old = s->focus;
    s->focus = control;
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

void MoveFocus(PaintManagerState* s, bool backwards) {
    std::vector<CControlUI*> order;
    FindInTree(s->root, [&](CControlUI* c) {
        if (ControlImpl::Of(c)->IsFocusable() && c->IsEnabled() && c->IsVisible() && IsReachable(s, c))
            order.push_back(c);
        return false;
    });
    if (order.empty()) return;
    int current = -1;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == s->focus) current = static_cast<int>(i);
    int count = static_cast<int>(order.size());
    int next = current < 0 ? (backwards ? count - 1 : 0)
                           : (current + (backwards ? count - 1 : 1)) % count;
    SetFocusControl(order[next]->GetManager(), order[next], true);
}

bool HandleWindowKey(PaintManagerState* s, WPARAM key) {
    if (key == VK_TAB) {
        MoveFocus(s, GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    if (key != VK_RETURN && key != VK_ESCAPE) return false;
    // Enter presses the focused button, as Space and a click do; elsewhere it is the window's.
    if (key == VK_RETURN && s->focus && ControlImpl::Of(s->focus)->IsClickable() && IsReachable(s, s->focus))
        return s->focus->Activate();
    if (s->owner) {
        BOOL handled = FALSE;
        if (s->owner->OnDefaultKey(key, 0, handled) == 0) return true;
    }
    return false;
}

}  // namespace DuiLib
