// The events that tell a screen reader what changed among the controls: the focus, what
// shows and hides, texts that change. A text that changes every second (a countdown) is
// marked announce="false" in the skin and read on request only.
#include <oleacc.h>

#include "accessible.h"
#include "control_impl.h"
#include "paint_manager_state.h"

namespace DuiLib {

namespace {

HWND ClientWindow(CControlUI* control) {
    CPaintManagerUI* manager = control ? control->GetManager() : nullptr;
    return manager ? manager->GetPaintWindow() : nullptr;
}

void Raise(DWORD event, CControlUI* control) {
    const HWND window = ClientWindow(control);
    const long id = window ? AccessibleChildId(control) : 0;
    if (id) NotifyWinEvent(event, window, OBJID_CLIENT, id);
}

}  // namespace

void RaiseFocusEvent(CControlUI* control) {
    // The native box raises its own as it takes the focus.
    if (!ControlImpl::Of(control)->NativeWindow()) Raise(EVENT_OBJECT_FOCUS, control);
}

void RaiseVisibilityEvents(CControlUI* control, bool visible) {
    const HWND window = ClientWindow(control);
    if (!window) return;
    FindInTree(control, [&](CControlUI* c) {
        // Only what shows or hides with it: not a part that stays hidden on its own.
        for (CControlUI* up = c; up != control; up = up->GetParent())
            if (!ControlImpl::Of(up)->visible) return false;
        Raise(visible ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, c);
        if (visible && ControlImpl::Of(c)->announce && !AccessibleName(c).empty()) Raise(EVENT_OBJECT_NAMECHANGE, c);
        return false;
    });
    // What lies beneath may now be covered or uncovered: the client's children changed.
    NotifyWinEvent(EVENT_OBJECT_REORDER, window, OBJID_CLIENT, CHILDID_SELF);
}

void RaiseNameEvent(CControlUI* control) {
    if (ControlImpl::Of(control)->announce && control->IsVisible()) Raise(EVENT_OBJECT_NAMECHANGE, control);
}

}  // namespace DuiLib
