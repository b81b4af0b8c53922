// Microsoft Active Accessibility for the controls the library draws: what a screen reader
// sees of them (accessible_children.cpp), the window client's IAccessible
// (accessible_object.cpp) and the events that tell it what changed (accessible_events.cpp).
#pragma once

#include <string>
#include <vector>

#include "UIlib.h"

namespace DuiLib {

struct PaintManagerState;

// The controls a screen reader is told about, in tab and paint order: buttons, labels,
// edits and layouts with a caption. A control's child id is its index here plus one; the
// skin's tree never changes, so an id stays the same control for the window's life.
std::vector<CControlUI*> AccessibleControls(CControlUI* root);
// 0 when the control is not one of them.
long AccessibleChildId(CControlUI* control);

// What a screen reader reads of one of those controls.
std::wstring AccessibleName(CControlUI* control);  // its text, else its tooltip
long AccessibleRole(CControlUI* control);
long AccessibleState(CControlUI* control);

// WM_GETOBJECT: the client's IAccessible as an LRESULT, made on the first request; 0 for
// the other objects, which the system answers.
LRESULT AnswerGetObject(PaintManagerState* state, WPARAM wParam, LPARAM lParam);
// The window goes: the object answers nothing more, whoever still holds it.
void DisconnectAccessible(PaintManagerState* state);

// Events for a screen reader. Cheap when none listens.
void RaiseFocusEvent(CControlUI* control);
// A shown or hidden control: show or hide for it and everything it holds, and the names of
// the texts that appear, so that the new content is read.
void RaiseVisibilityEvents(CControlUI* control, bool visible);
void RaiseNameEvent(CControlUI* control);

}  // namespace DuiLib
