// The control tree as a whole: walking it, and what a change of one control does to the
// others.
#pragma once

#include <functional>

#include "UIlib.h"

namespace DuiLib {

// Visits the tree in paint order (parent before children) until `match` says yes; returns
// that control, or null.
CControlUI* FindInTree(CControlUI* root, const std::function<bool(CControlUI*)>& match);
// True when `control` is `ancestor` or lies inside it.
bool IsInside(const CControlUI* control, const CControlUI* ancestor);

// A visibility or size change moves the siblings: lays the parent out again and repaints
// what moved.
void RelayoutAfterChange(CControlUI* changed);
// Shows or hides the native windows of the tree's controls to match their visibility.
void SyncNativeWindows(CControlUI* root);
bool RectEmpty(const RECT& rc);
// Repaints an area of the manager's window (nothing for an empty area or no window).
void InvalidateArea(CPaintManagerUI* manager, const RECT& rc);

}  // namespace DuiLib
