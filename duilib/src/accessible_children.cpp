// What a screen reader sees of the library's controls: which ones, their names, roles and
// states.
#include "accessible.h"

#include <oleacc.h>

#include "control_impl.h"
#include "paint_manager_state.h"

namespace DuiLib {

namespace {

bool IsAccessible(CControlUI* c) {
    const ControlImpl* impl = ControlImpl::Of(c);
    if (impl->Children()) return !impl->text.empty();  // a layout only with a caption
    return impl->IsClickable() || impl->NativeWindow() || dynamic_cast<CLabelUI*>(c) != nullptr;
}

}  // namespace

std::vector<CControlUI*> AccessibleControls(CControlUI* root) {
    std::vector<CControlUI*> controls;
    FindInTree(root, [&](CControlUI* c) {
        if (c != root && IsAccessible(c)) controls.push_back(c);
        return false;
    });
    return controls;
}

long AccessibleChildId(CControlUI* control) {
    CPaintManagerUI* manager = control ? control->GetManager() : nullptr;
    if (!manager) return 0;
    long id = 0;
    const bool found = FindInTree(manager->GetRoot(), [&](CControlUI* c) {
        if (c == manager->GetRoot() || !IsAccessible(c)) return false;
        ++id;
        return c == control;
    }) != nullptr;
    return found ? id : 0;
}

std::wstring AccessibleName(CControlUI* control) {
    const ControlImpl* impl = ControlImpl::Of(control);
    // What is typed into a box (the password) is never read out from here.
    std::wstring text = impl->NativeWindow() ? std::wstring() : impl->Text();
    return text.empty() ? impl->toolTip : text;
}

long AccessibleRole(CControlUI* control) {
    const ControlImpl* impl = ControlImpl::Of(control);
    if (impl->Children()) return ROLE_SYSTEM_GROUPING;
    if (impl->IsClickable()) return ROLE_SYSTEM_PUSHBUTTON;
    if (impl->NativeWindow()) return ROLE_SYSTEM_TEXT;
    return ROLE_SYSTEM_STATICTEXT;
}

bool IsPerceivable(CControlUI* control) {
    PaintManagerState* s = PaintManagerState::Of(control->GetManager());
    if (!s || !s->root || !control->IsVisible()) return false;
    // What shows at its middle is the control or lies inside it (a layout's own parts).
    const RECT rc = control->GetPos();
    const POINT middle{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    return IsInside(ControlImpl::Of(s->root)->HitTest(middle), control);
}

long AccessibleState(CControlUI* control) {
    const ControlImpl* impl = ControlImpl::Of(control);
    long state = 0;
    if (!IsPerceivable(control)) state |= STATE_SYSTEM_INVISIBLE;
    if (!control->IsEnabled()) state |= STATE_SYSTEM_UNAVAILABLE;
    if (impl->IsFocusable()) {
        state |= STATE_SYSTEM_FOCUSABLE;
        const PaintManagerState* s = PaintManagerState::Of(control->GetManager());
        const HWND focus = GetFocus();
        if (control->IsFocused() && focus && (focus == s->hwnd || focus == impl->NativeWindow()))
            state |= STATE_SYSTEM_FOCUSED;
    }
    if (impl->IsPushed()) state |= STATE_SYSTEM_PRESSED;
    if (!impl->IsClickable() && !impl->NativeWindow()) state |= STATE_SYSTEM_READONLY;
    return state;
}

}  // namespace DuiLib
