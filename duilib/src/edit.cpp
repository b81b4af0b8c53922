// CEditUI: a native EDIT child window placed at the control's rectangle. The library draws
// the frame around it and the grey hint while it is empty.
#include <algorithm>

#include "internal.h"

namespace DuiLib {

namespace {

const wchar_t kEditProp[] = L"DuiLib.EditControl";
const wchar_t kOldProcProp[] = L"DuiLib.EditOldProc";

// Where the native window lies inside the control: the text padding left and right, one
// text line high, centred vertically.
RECT NativeRect(const ControlData& d, HFONT font) {
    RECT rc = d.pos;
    rc.left += d.textPadding.left ? d.textPadding.left : 10;
    rc.right -= d.textPadding.right ? d.textPadding.right : 10;
    int lineHeight = d.fontSize + 8;
    if (font) {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        lineHeight = tm.tmHeight + 4;
    }
    int height = rc.bottom - rc.top;
    if (lineHeight < height) {
        rc.top += (height - lineHeight) / 2;
        rc.bottom = rc.top + lineHeight;
    }
    if (rc.right < rc.left) rc.right = rc.left;
    return rc;
}

void DrawHint(HWND hwnd, CEditUI* edit) {
    ControlData& d = *edit->Data();
    if (d.tipText.empty() || GetWindowTextLengthW(hwnd) > 0) return;
    HDC dc = GetDC(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    rc.left += 2;
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(d.tipColor));
    DrawTextW(dc, d.tipText.c_str(), -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    ReleaseDC(hwnd, dc);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* edit = static_cast<CEditUI*>(GetPropW(hwnd, kEditProp));
    auto oldProc = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kOldProcProp));
    if (!oldProc) return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (!edit) return CallWindowProcW(oldProc, hwnd, msg, wParam, lParam);
    CPaintManagerUI* manager = edit->GetManager();
    PaintManagerState* state = manager ? manager->State() : nullptr;
    switch (msg) {
    case WM_KEYDOWN:
        if (state && state->owner && (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_TAB)) {
            HandleWindowKey(state, wParam);
            return 0;
        }
        break;
    case WM_CHAR:
        // Already handled on key down; a single-line edit would only beep.
        if (wParam == L'\r' || wParam == 0x1B || wParam == L'\t' || wParam == L'\n') return 0;
        break;
    case WM_PAINT: {
        LRESULT result = CallWindowProcW(oldProc, hwnd, msg, wParam, lParam);
        if (GetWindowTextLengthW(hwnd) == 0) {
            bool focused = GetFocus() == hwnd;
            if (focused) HideCaret(hwnd);
            DrawHint(hwnd, edit);
            if (focused) ShowCaret(hwnd);
        }
        return result;
    }
    case WM_SETFOCUS: {
        LRESULT result = CallWindowProcW(oldProc, hwnd, msg, wParam, lParam);
        if (manager && state->focus != edit) SetFocusControl(manager, edit, false);
        edit->Invalidate();
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_KILLFOCUS: {
        LRESULT result = CallWindowProcW(oldProc, hwnd, msg, wParam, lParam);
        edit->Invalidate();
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_NCDESTROY: {
        RemovePropW(hwnd, kEditProp);
        RemovePropW(hwnd, kOldProcProp);
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
        if (edit->Data()->edit == hwnd) edit->Data()->edit = nullptr;
        return CallWindowProcW(oldProc, hwnd, msg, wParam, lParam);
    }
    default:
        break;
    }
    return CallWindowProcW(oldProc, hwnd, msg, wParam, lParam);
}

}  // namespace

CEditUI::CEditUI() {
    m_data->bkColor = 0xFFFFFFFF;
    m_data->borderColor = 0xFFB0BEC5;
    m_data->borderSize = 1;
}

CEditUI::~CEditUI() {
    if (m_data->edit && IsWindow(m_data->edit)) DestroyWindow(m_data->edit);
    if (m_data->editBrush) DeleteObject(m_data->editBrush);
}

const wchar_t* CEditUI::GetClass() const { return L"Edit"; }
bool CEditUI::IsFocusable() const { return true; }
HWND CEditUI::GetNativeWindow() const { return m_data->edit; }

CStdString CEditUI::GetText() const {
    if (!m_data->edit) return CStdString(m_data->text.c_str());
    int length = GetWindowTextLengthW(m_data->edit);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int got = GetWindowTextW(m_data->edit, &text[0], length + 1);
    return CStdString(text.c_str(), std::max(0, got));
}

void CEditUI::SetText(const wchar_t* text) {
    m_data->text = text ? text : L"";
    if (m_data->edit) {
        SetWindowTextW(m_data->edit, m_data->text.c_str());
        InvalidateRect(m_data->edit, nullptr, TRUE);
    }
}

void CEditUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
}

void CEditUI::SetFocus() {
    if (!m_data->manager) return;
    SetFocusControl(m_data->manager, this, false);
}

void CEditUI::SetPos(const RECT& rc) {
    CControlUI::SetPos(rc);
    if (!m_data->edit || !m_data->manager) return;
    HFONT font = GetFont(m_data->manager->State(), m_data->fontFace, m_data->fontSize, m_data->bold);
    RECT native = NativeRect(*m_data, font);
    SetWindowPos(m_data->edit, nullptr, native.left, native.top, native.right - native.left,
                 native.bottom - native.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CEditUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (!name || !value) return;
    std::wstring n = name;
    if (n == L"password") SetPasswordMode(_wcsicmp(value, L"true") == 0);
    else if (n == L"tiptext") m_data->tipText = value;
    else if (n == L"tipcolor") m_data->tipColor = ParseColor(value);
    else CControlUI::SetAttribute(name, value);
}

void CEditUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    CControlUI::SetManager(manager, parent);
    if (m_data->edit || !manager || !manager->GetPaintWindow()) return;
    DWORD style = WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL | (m_data->password ? ES_PASSWORD : 0);
    HWND hwnd = CreateWindowExW(0, L"EDIT", m_data->text.c_str(), style, 0, 0, 0, 0,
                                manager->GetPaintWindow(), nullptr, CPaintManagerUI::GetInstance(), nullptr);
    if (!hwnd) return;
    m_data->edit = hwnd;
    SetPropW(hwnd, kEditProp, this);
    SetPropW(hwnd, kOldProcProp,
             reinterpret_cast<HANDLE>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc))));
    HFONT font = GetFont(manager->State(), m_data->fontFace, m_data->fontSize, m_data->bold);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (m_data->password) SendMessageW(hwnd, EM_SETPASSWORDCHAR, 0x25CF, 0);
    if (!IsEnabled()) EnableWindow(hwnd, FALSE);
}

void CEditUI::DoPaint(HDC hdc, const RECT& rcPaint) {
    ControlData& d = *m_data;
    RECT clip;
    if (!IntersectRect(&clip, &rcPaint, &d.pos)) return;
    if (d.bkColor) FillShape(hdc, d.pos, d.bkColor, d.bkColor2 ? d.bkColor2 : d.bkColor, d.round);
    bool focused = d.edit && GetFocus() == d.edit;
    if (focused) StrokeShape(hdc, d.pos, d.focusBorderColor, std::max(2, d.borderSize + 1), d.round);
    else if (d.borderColor && d.borderSize > 0) StrokeShape(hdc, d.pos, d.borderColor, d.borderSize, d.round);
    // Without a native window (no paint window yet) show the hint or text ourselves.
    if (!d.edit && d.manager) {
        const std::wstring& shown = d.text.empty() ? d.tipText : d.text;
        DrawControlText(hdc, d.manager->State(), d, d.pos, shown, d.text.empty() ? d.tipColor : d.textColor);
    }
}

void CEditUI::SetTipText(const wchar_t* text) {
    m_data->tipText = text ? text : L"";
    if (m_data->edit) InvalidateRect(m_data->edit, nullptr, TRUE);
    else Invalidate();
}

CStdString CEditUI::GetTipText() const { return CStdString(m_data->tipText.c_str()); }

void CEditUI::SetPasswordMode(bool password) {
    m_data->password = password;
    if (m_data->edit) {
        SendMessageW(m_data->edit, EM_SETPASSWORDCHAR, password ? 0x25CF : 0, 0);
        InvalidateRect(m_data->edit, nullptr, TRUE);
    }
}

// Colours of the native window, asked by the paint window on WM_CTLCOLOREDIT.
HBRUSH EditColors(CEditUI* edit, HDC hdc) {
    ControlData& d = *edit->Data();
    DWORD bk = d.bkColor ? d.bkColor : 0xFFFFFFFF;
    if (!d.editBrush) d.editBrush = CreateSolidBrush(ToColorRef(bk));
    SetTextColor(hdc, ToColorRef(d.textColor));
    SetBkColor(hdc, ToColorRef(bk));
    return d.editBrush;
}

}  // namespace DuiLib
