// The desktop's controls as the skin gives them: one missing from a damaged skin, or of
// another kind than the code expects, is left alone.
#pragma once

#include "UIlib.h"

namespace a {

// A control of the wrong kind counts as missing: the caller uses the kind's own operations.
template <class Control>
Control* FindAs(const DuiLib::CPaintManagerUI& manager, const wchar_t* name) {
    return dynamic_cast<Control*>(manager.FindControl(name));
}

inline void SetControlText(DuiLib::CControlUI* control, const wchar_t* text) {
    if (control) control->SetText(text);
}

inline void SetControlVisible(DuiLib::CControlUI* control, bool visible) {
    if (control) control->SetVisible(visible);
}

}  // namespace a
