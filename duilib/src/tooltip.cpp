// The tooltip of the control under the mouse: one tooltip window a paint manager, made
// (with comctl32.dll) when the first text is to be shown, sized for the window's DPI.
#include "paint_manager_state.h"

#include <commctrl.h>

#include "comctl32_library.h"
#include "control_impl.h"
#include "font_cache.h"

namespace DuiLib {

void UpdateToolTip(PaintManagerState* s, CControlUI* control) {
    if (!s->hwnd) return;
    if (!s->toolTip) {
        // The tooltip window, and comctl32.dll with it, waits for the first text to show.
        if (!control || ControlImpl::Of(control)->toolTip.empty() || !LoadCommonControls()) {
            s->tipOwner = control;
            return;
        }
        // No owner: an owned topmost popup would drag a bottom-most desktop up over the
        // programs the child is using.
        s->toolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                     CPaintManagerUI::GetInstance(), nullptr);
        if (!s->toolTip) return;
        TOOLINFOW ti{};
        ti.cbSize = TTTOOLINFOW_V2_SIZE;
        ti.uFlags = TTF_SUBCLASS;
        ti.hwnd = s->hwnd;
        ti.uId = 1;
        ti.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(s->toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        ScaleToolTip(s);
    }
    s->tipOwner = control;
    TOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = s->hwnd;
    ti.uId = 1;
    std::wstring text = control ? ControlImpl::Of(control)->toolTip : L"";
    ti.rect = control && !text.empty() ? control->GetPos() : RECT{0, 0, 0, 0};
    ti.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(s->toolTip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessageW(s->toolTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessageW(s->toolTip, TTM_ACTIVATE, text.empty() ? FALSE : TRUE, 0);
}

void ScaleToolTip(PaintManagerState* s) {
    if (!s->toolTip) return;
    SendMessageW(s->toolTip, TTM_SETMAXTIPWIDTH, 0, ScaleByDpi(480, s->dpi));
    SendMessageW(s->toolTip, WM_SETFONT,
                 reinterpret_cast<WPARAM>(GetFont(s, L"Microsoft YaHei", ScaleByDpi(16, s->dpi), false)), FALSE);
}

void DestroyToolTip(PaintManagerState* s) {
    if (s->toolTip && IsWindow(s->toolTip)) DestroyWindow(s->toolTip);
    s->toolTip = nullptr;
}

}  // namespace DuiLib
