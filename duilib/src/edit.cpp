// CEditUI: a native EDIT child window placed at the control's rectangle. The library draws
// the frame around it and the grey hint while it is empty.
#include <algorithm>

#include "control_impl.h"
#include "high_contrast.h"
#include "input.h"
#include "paint_manager_state.h"
#include "render.h"

namespace DuiLib {

namespace {

// The character the EDIT control shows in place of each typed one while password mode is on; it is
// sent with EM_SETPASSWORDCHAR both at creation and when the mode changes.
constexpr wchar_t kPasswordChar = 0x25CF;

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Holds the native EDIT child window and its subclass state. The window is made once in Attach,
// once the manager has a paint window. Place moves it and SyncNativeWindow shows or hides it.
// Until it exists, `text` and `password` wait here and Paint draws the text itself.
class EditImpl : public ControlImpl {
public:
    // White background and a one-pixel border, both at 96 DPI and scaled through Px when painted.
    EditImpl() {
        bkColor = 0xFFFFFFFF;
        borderColor = 0xFFB0BEC5;
        borderSize = 1;
    }

    // DestroyWindow sends WM_NCDESTROY to EditProc, which puts back the EDIT class procedure and
    // clears `edit` before this object goes.
    ~EditImpl() override {
        if (edit && IsWindow(edit)) DestroyWindow(edit);
        if (brush) DeleteObject(brush);
    }

    bool IsFocusable() const override { return true; }
    HWND NativeWindow() const override { return edit; }

    // Once the native window exists, the typed text lives there, not in `text`. The buffer has one
    // extra slot for the terminator, and the resize keeps only what GetWindowTextW reports copied,
    // so "abc" gives length 3, a buffer of 4 and a result of 3. A negative return is clamped to an
    // empty string.
    std::wstring Text() const override {
        if (!edit) return text;
        int length = GetWindowTextLengthW(edit);
        std::wstring typed(static_cast<size_t>(length) + 1, L'\0');
        typed.resize(std::max(0, GetWindowTextW(edit, &typed[0], length + 1)));
        return typed;
    }

    void SetText(const std::wstring& value) override {
        // Kept even with no native window, so that Attach creates the window with this text.
        text = value;
        if (!edit) return;
        SetWindowTextW(edit, text.c_str());
        InvalidateRect(edit, nullptr, TRUE);
    }

    void Place(const RECT& rc) override {
        // Stored before the early return so that Paint can still draw the hint or text without a
        // native window.
        pos = rc;
        if (!edit || !manager) return;
        // The font follows the window's DPI and the zoom of a fitting layout.
        if (HFONT font = Font(); font && font != editFont) {
            editFont = font;
            SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        }
        RECT native = NativeRect();
        SetWindowPos(edit, nullptr, native.left, native.top, native.right - native.left, native.bottom - native.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Returns true for the three edit attributes handled here; any other name goes to the base
    // class.
    bool SetAttribute(const std::wstring& n, const wchar_t* value) override {
        if (n == L"password") SetPassword(IsTrue(value));
        else if (n == L"tiptext") tipText = value;
        else if (n == L"tipcolor") tipColor = ParseColor(value);
        else return ControlImpl::SetAttribute(n, value);
        return true;
    }

    void Attach(CPaintManagerUI* newManager, CControlUI* newParent) override {
        ControlImpl::Attach(newManager, newParent);
        // Creates the window at most once, and only when a paint window exists. It is made with
        // zero size and without WS_VISIBLE, so Place sizes it and SyncNativeWindow shows it.
        if (edit || !manager || !manager->GetPaintWindow()) return;
        DWORD style = WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL | (password ? ES_PASSWORD : 0);
        HWND hwnd = CreateWindowExW(0, L"EDIT", text.c_str(), style, 0, 0, 0, 0, manager->GetPaintWindow(), nullptr,
                                    CPaintManagerUI::GetInstance(), nullptr);
        if (!hwnd) return;
        edit = hwnd;
        // The window's own user data, not a property: a property is a round trip to the
        // window server under Wine, and the caret's blink alone sends two messages a second.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // SetWindowLongPtrW returns the previous procedure, which EditProc forwards every message
        // to.
        oldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
        editFont = Font();
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(editFont), FALSE);
        if (password) SendMessageW(hwnd, EM_SETPASSWORDCHAR, kPasswordChar, 0);
        if (!owner->IsEnabled()) EnableWindow(hwnd, FALSE);
    }

    void OnEnabledChanged() override {
        if (edit) EnableWindow(edit, enabled);
    }

    void SyncNativeWindow() override {
        if (!edit) return;
        bool show = owner->IsVisible();
        // Before a focused edit is hidden, the focus moves to the paint window so it does not stay
        // on an invisible window. SW_SHOWNA shows the window without activating it.
        if (!show && GetFocus() == edit && manager) SetFocus(manager->GetPaintWindow());
        ShowWindow(edit, show ? SW_SHOWNA : SW_HIDE);
    }

    // Colours of the native window, asked by the paint window on WM_CTLCOLOREDIT.
    HBRUSH NativeColors(HDC hdc) override {
        const bool highContrast = HighContrastOn();
        const DWORD bk = highContrast ? SystemColour(COLOR_WINDOW) : bkColor ? bkColor : 0xFFFFFFFF;
        // The brush is remade only when the colour changes, for example when high contrast is
        // switched on or off. A bkColor of 0 falls back to white.
        if (brush && brushColor != bk) {
            DeleteObject(brush);
            brush = nullptr;
        }
        if (!brush) brush = CreateSolidBrush(ToColorRef(bk));
        brushColor = bk;
        SetTextColor(hdc, ToColorRef(highContrast ? SystemColour(COLOR_WINDOWTEXT) : textColor));
        SetBkColor(hdc, ToColorRef(bk));
        return brush;
    }

    void Paint(HDC hdc, const RECT& rcPaint) override {
        RECT clip;
        if (!IntersectRect(&clip, &rcPaint, &pos)) return;
        const bool highContrast = HighContrastOn();
        const int corner = highContrast ? 0 : Px(round);
        const DWORD top = highContrast ? SystemColour(COLOR_WINDOW) : bkColor;
        const DWORD border = highContrast ? SystemColour(COLOR_WINDOWTEXT) : borderColor;
        // With bkColor2 set, the fill runs from bkColor to bkColor2; high contrast uses one flat
        // colour.
        if (top) FillShape(hdc, pos, top, highContrast || !bkColor2 ? top : bkColor2, corner);
        // The focused border is one step thicker: borderSize 1 gives Px(2), which is 4 pixels at
        // 192 DPI. The unfocused border never drops below 1 pixel.
        if (edit && GetFocus() == edit)
            StrokeShape(hdc, pos, highContrast ? SystemColour(COLOR_HIGHLIGHT) : focusBorderColor,
                        Px(std::max(2, borderSize + 1)), corner);
        else if (border && borderSize > 0) StrokeShape(hdc, pos, border, std::max(1, Px(borderSize)), corner);
        // Without a native window (no paint window yet) show the hint or text ourselves.
        if (!edit && manager) {
            DrawControlText(hdc, PaintManagerState::Of(manager), TextStylePx(), fittedFont, pos,
                            text.empty() ? tipText : text, text.empty() ? HintColor() : textColor);
        }
    }

    void SetTipText(const std::wstring& value) {
        tipText = value;
        if (edit) InvalidateRect(edit, nullptr, TRUE);
        else Invalidate();
    }

    void SetPassword(bool on) {
        password = on;
        if (!edit) return;
        // A password character of 0 turns masking off. Without a window, the flag takes effect
        // through ES_PASSWORD in Attach.
        SendMessageW(edit, EM_SETPASSWORDCHAR, on ? kPasswordChar : 0, 0);
        InvalidateRect(edit, nullptr, TRUE);
    }

    // Called from EditProc after the EDIT has painted itself. It draws the hint only while the
    // window is empty, in the edit's own font and inset 2 pixels from the left.
    void DrawHint(HWND hwnd) const {
        if (tipText.empty() || GetWindowTextLengthW(hwnd) > 0) return;
        HDC dc = GetDC(hwnd);
        RECT rc;
        GetClientRect(hwnd, &rc);
        rc.left += 2;
        HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ToColorRef(HintColor()));
        DrawTextW(dc, tipText.c_str(), -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        SelectObject(dc, oldFont);
        ReleaseDC(hwnd, dc);
    }

    // Null before Attach and after WM_NCDESTROY.
    HWND edit = nullptr;
    WNDPROC oldProc = nullptr;  // the EDIT class's procedure, which EditProc passes on to
    std::wstring tipText;

private:
    DWORD HintColor() const { return HighContrastOn() ? SystemColour(COLOR_GRAYTEXT) : tipColor; }

    // Where the native window lies inside the control: the text padding left and right, one
    // text line high, centred vertically.
    RECT NativeRect() const {
        RECT rc = pos;
        // A padding of 0 means the default of 10 at 96 DPI.
        rc.left += Px(textPadding.left ? textPadding.left : 10);
        rc.right -= Px(textPadding.right ? textPadding.right : 10);
        // An estimate used only when no font is available; with a font, its measured height plus
        // Px(4) replaces it.
        int lineHeight = FontPx() + Px(8);
        if (HFONT font = Font()) {
            HDC dc = GetDC(nullptr);
            HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRICW tm{};
            GetTextMetricsW(dc, &tm);
            SelectObject(dc, old);
            ReleaseDC(nullptr, dc);
            lineHeight = tm.tmHeight + Px(4);
        }
        int height = rc.bottom - rc.top;
        if (lineHeight < height) {
            rc.top += (height - lineHeight) / 2;
            rc.bottom = rc.top + lineHeight;
        }
        // A control narrower than both paddings gives a zero-width window rather than a negative
        // width.
        if (rc.right < rc.left) rc.right = rc.left;
        return rc;
    }

    DWORD tipColor = 0xFF9AA0A6;
    bool password = false;
    HBRUSH brush = nullptr;
    DWORD brushColor = 0;  // the colour `brush` was made in
    HFONT editFont = nullptr;  // the one the native window has
};

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null user data, before Attach sets it or after WM_NCDESTROY clears it, sends the message to
    // DefWindowProcW.
    auto* edit = reinterpret_cast<EditImpl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!edit || !edit->oldProc) return DefWindowProcW(hwnd, msg, wParam, lParam);
    const WNDPROC oldProc = edit->oldProc;
    PaintManagerState* state = PaintManagerState::Of(edit->manager);
    switch (msg) {
    case WM_KEYDOWN:
        // Enter, Escape and Tab go to the window's key handling (Tab moves the focus, Enter and
        // Escape reach the owner) and are swallowed here, so the EDIT never sees them.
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
        // The hint is drawn over the EDIT's own painting, with the caret hidden meanwhile so the
        // two drawings do not overwrite each other.
        if (GetWindowTextLengthW(hwnd) == 0) {
            bool focused = GetFocus() == hwnd;
            if (focused) HideCaret(hwnd);
            edit->DrawHint(hwnd);
            if (focused) ShowCaret(hwnd);
        }
        return result;
    }
    case WM_SETFOCUS: {
        LRESULT result = CallWindowProcW(oldProc, hwnd, msg, wParam, lParam);
        // A click focuses the native window directly, so the library's focus is brought in line
        // with fromKeyboard false, which leaves the text unselected. Both repaints redraw the
        // focus border and the hint.
        if (state && state->input.focus != edit->owner) SetFocusControl(edit->manager, edit->owner, false);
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
        // The last message the window gets: the subclass is undone and `edit` is cleared so the
        // object keeps no dead handle.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
        if (edit->edit == hwnd) edit->edit = nullptr;
        return CallWindowProcW(oldProc, hwnd, msg, wParam, lParam);
    }
    default:
        break;
    }
    return CallWindowProcW(oldProc, hwnd, msg, wParam, lParam);
}

// The cast holds because CEditUI is always constructed with an EditImpl.
EditImpl* ImplOf(const CEditUI* edit) { return static_cast<EditImpl*>(ControlImpl::Of(edit)); }

}  // namespace

CEditUI::CEditUI() : CLabelUI(new EditImpl) {}
const wchar_t* CEditUI::GetClass() const { return L"Edit"; }
HWND CEditUI::GetNativeWindow() const { return ImplOf(this)->edit; }
// A null text is treated as an empty hint.
void CEditUI::SetTipText(const wchar_t* text) { ImplOf(this)->SetTipText(text ? text : L""); }
CStdString CEditUI::GetTipText() const { return CStdString(ImplOf(this)->tipText.c_str()); }
void CEditUI::SetPasswordMode(bool password) { ImplOf(this)->SetPassword(password); }

}  // namespace DuiLib
