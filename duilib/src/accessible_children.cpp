// What a screen reader sees of the library's controls: which ones, their names, roles and
// states.
#include "accessible.h"

#include <oleacc.h>

#include "control_impl.h"
#include "input.h"
#include "paint_manager_state.h"

namespace DuiLib {

namespace {

// A control that holds children counts only when it has text, as a captioned group; any other
// control counts when it can be pressed, owns a native window (the edit), or is a CLabelUI or a
// class derived from it, which takes in buttons and edits.
bool IsAccessible(CControlUI* c) {
    const ControlImpl* impl = ControlImpl::Of(c);
    if (impl->Children()) return !impl->text.empty();  // a layout only with a caption
    return impl->IsClickable() || impl->NativeWindow() || dynamic_cast<CLabelUI*>(c) != nullptr;
}

}  // namespace

// The callback always returns false, so FindInTree never stops early and visits the whole tree;
// the root is left out because it is the client itself, and the vector's order is the walk's
// order, so a control's child id is its index plus one.
std::vector<CControlUI*> AccessibleControls(CControlUI* root) {
    std::vector<CControlUI*> controls;
    FindInTree(root, [&](CControlUI* c) {
        if (c != root && IsAccessible(c)) controls.push_back(c);
        return false;
    });
    return controls;
}

// Counts accessible controls in the same walk as AccessibleControls and stops at `control`, so the
// id equals its position there: the third accessible control reached gets 3. No control, no
// manager, or a control not in the list all give 0.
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
    // A native box always falls back to its tooltip, and so does a control whose text is empty.
    return text.empty() ? impl->toolTip : text;
}

long AccessibleRole(CControlUI* control) {
    const ControlImpl* impl = ControlImpl::Of(control);
    // The order decides ties: a layout is a grouping even if clickable, and only a control that
    // cannot be pressed but owns a native window is text.
    if (impl->Children()) return ROLE_SYSTEM_GROUPING;
    if (impl->IsClickable()) return ROLE_SYSTEM_PUSHBUTTON;
    if (impl->NativeWindow()) return ROLE_SYSTEM_TEXT;
    return ROLE_SYSTEM_STATICTEXT;
}

long AccessibleState(CControlUI* control) {
    const ControlImpl* impl = ControlImpl::Of(control);
    long state = 0;
    if (!IsInSight(control)) state |= STATE_SYSTEM_INVISIBLE;
    if (!control->IsEnabled()) state |= STATE_SYSTEM_UNAVAILABLE;
    if (impl->IsFocusable()) {
        state |= STATE_SYSTEM_FOCUSABLE;
        const PaintManagerState* s = PaintManagerState::Of(control->GetManager());
        const HWND focus = GetFocus();
        // Focused only while the control holds the library's focus and the system focus is this
        // window or the control's own box, so a window in the background reports no focus.
        if (control->IsFocused() && focus && (focus == s->hwnd || focus == impl->NativeWindow()))
            state |= STATE_SYSTEM_FOCUSED;
    }
    if (IsPushed(control)) state |= STATE_SYSTEM_PRESSED;
    // Anything that can be neither pressed nor typed into is marked read-only.
    if (!impl->IsClickable() && !impl->NativeWindow()) state |= STATE_SYSTEM_READONLY;
    return state;
}

}  // namespace DuiLib
