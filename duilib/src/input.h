// A person's input to a window's controls (input.cpp): what the pointer is over, what is
// held down, the keyboard focus, and the one rule that says whether a control may be
// pressed or given the focus. The mouse, Space, Enter, Tab and a screen reader all ask it.
#pragma once

#include "UIlib.h"

namespace DuiLib {

struct PaintManagerState;

// One window's input state; only input.cpp changes it.
struct InputState {
    CControlUI* focus = nullptr;
    CControlUI* hot = nullptr;     // the button under the pointer
    CControlUI* pushed = nullptr;  // held down by the left button (with the capture) or by Space
    bool pushedByKey = false;
    bool trackingLeave = false;    // the system watches for the pointer to leave the window
};

// The press rule. A person may press or focus a control only when it is shown and enabled,
// lies in the laid-out content (a backdrop on another monitor does not, nor a control whose
// middle is past the content's edge) and is not covered at its middle by another control.
bool IsReachable(const CControlUI* control);
// The rule without "enabled": whether the control can be seen at all.
bool IsInSight(const CControlUI* control);
// A click from any input: the control's click when it is a button and the rule allows it.
// True when the click was raised.
bool Press(CControlUI* control);
bool IsPushed(const CControlUI* control);

// The pointer, at a point of the client area.
void PointerDown(PaintManagerState* state, POINT pt);
void PointerUp(PaintManagerState* state, POINT pt);
void PointerMoved(PaintManagerState* state, POINT pt);
void PointerLeft(PaintManagerState* state);
void CaptureChanged(PaintManagerState* state, HWND newCapture);
// The button the pointer at `pt` would press, or null.
CControlUI* PressableAt(PaintManagerState* state, POINT pt);
// The hand over such a button, else the arrow (WM_SETCURSOR in the client area).
void ShowPointerCursor(PaintManagerState* state);

// Keys that reach the window; true when used.
bool KeyDown(PaintManagerState* state, WPARAM key);
bool KeyUp(PaintManagerState* state, WPARAM key);
// The one way of Enter, Escape and Tab, whether they come from the message loop, the window
// or the edit box: Tab moves the focus; Enter presses the focused button; an Enter that
// presses nothing, and Escape, go to OnDefaultKey.
bool HandleWindowKey(PaintManagerState* state, WPARAM key);

// The focus. A program may place it anywhere; Tab and a screen reader follow the rule.
void SetFocusControl(CPaintManagerUI* manager, CControlUI* control, bool fromKeyboard);
void MoveFocus(PaintManagerState* state, bool backwards);
// The window lost or got back the system's focus (activation): the focused control follows.
void WindowFocusLost(PaintManagerState* state);
void WindowFocusGained(PaintManagerState* state);

// What goes (a hidden part of the tree, or the whole window when `within` is null) is no
// longer focused, hot, pushed or the tooltip's, and a capture held for it is let go.
void ForgetInput(PaintManagerState* state, const CControlUI* within);

}  // namespace DuiLib
