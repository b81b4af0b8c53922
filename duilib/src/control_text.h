// A control's text (control_text.cpp).
#pragma once

#include <string>

#include "UIlib.h"

namespace DuiLib {

class ControlImpl;
struct PaintManagerState;

// The control's text inside `area` less its text padding, clipped to `area`.
void DrawControlText(HDC hdc, PaintManagerState* state, const ControlImpl& control, const RECT& area,
                     const std::wstring& text, DWORD color);

}  // namespace DuiLib
