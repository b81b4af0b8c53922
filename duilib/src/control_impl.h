// ControlImpl: the state and behaviour behind CControlUI that every control kind shares
// inside the library.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "UIlib.h"
#include "attribute_values.h"
#include "control_text.h"

namespace DuiLib {

// The state every kind has, and the operations a kind may do its own way.
// Colours are 0xAARRGGBB; alpha 0 means "not set".
class ControlImpl {
public:
    virtual ~ControlImpl();
    static ControlImpl* Of(const CControlUI* control) { return control ? control->m_impl : nullptr; }

    virtual std::wstring Text() const { return text; }
    virtual void SetText(const std::wstring& value);
    virtual bool IsFocusable() const { return false; }
    // Buttons: the mouse, Space, Enter and a screen reader press them (input.cpp), and a
    // press activates them.
    virtual bool IsClickable() const { return false; }
    virtual bool Activate() { return false; }
    // How a clickable kind looks: under the pointer, held down. Told by input.cpp, which
    // keeps the state.
    virtual void ShowInputState(bool /*hot*/, bool /*pushed*/) {}
    virtual void Place(const RECT& rc) { pos = rc; }
    // False when the kind does not know the attribute.
    virtual bool SetAttribute(const std::wstring& name, const wchar_t* value);
    virtual void Attach(CPaintManagerUI* newManager, CControlUI* newParent);
    virtual void Paint(HDC hdc, const RECT& rcPaint);
    virtual CControlUI* HitTest(POINT pt);
    virtual void OnEnabledChanged() {}
    virtual const std::vector<CControlUI*>* Children() const { return nullptr; }
    // The native window of a kind that has one (the edit), its colours and its visibility.
    virtual HWND NativeWindow() const { return nullptr; }
    virtual HBRUSH NativeColors(HDC) { return nullptr; }
    virtual void SyncNativeWindow() {}

    // The common look: background, image, border, icon and text inside `body`.
    // `overlay` tints the background and image (a hot or pushed button).
    void PaintBody(HDC hdc, const RECT& body, DWORD top, DWORD bottom, DWORD overlay, DWORD textColor) const;
    // The same body in high contrast: the system's colours, no picture, gradient or corner.
    enum class HighContrastFace {
        kPlain,      // text in the window's text colour; an opaque background or a border kept as such
        kButton,     // button face, frame and text
        kHighlight,  // a hot or pushed button
    };
    void PaintHighContrastBody(HDC hdc, const RECT& body, HighContrastFace face) const;
    void Invalidate() const;
    // Sets fixedWidth or fixedHeight, in device pixels, and lays the siblings out again.
    void SetFixedSize(int& size, bool& inPixels, int value);

    // A skin length (at 96 DPI) in device pixels: the window's DPI and the zoom of a
    // fitting layout around the control.
    int Px(int value) const;
    int FixedWidthPx() const { return fixedWidthInPixels ? fixedWidth : Px(fixedWidth); }
    int FixedHeightPx() const { return fixedHeightInPixels ? fixedHeight : Px(fixedHeight); }
    Edges PaddingPx() const { return Edges{Px(padding.left), Px(padding.top), Px(padding.right), Px(padding.bottom)}; }
    int FontPx() const { return std::max(1, Px(fontSize)); }
    // The font of the control's text at that scale (owned by the paint manager).
    HFONT Font() const;
    // The look of the control's text at that scale.
    TextStyle TextStylePx() const;

    CControlUI* owner = nullptr;
    std::wstring name, text, toolTip;
    bool visible = true, enabled = true;
    // Sizes from the skin are at 96 DPI; a size the program sets is in device pixels.
    int fixedWidth = 0, fixedHeight = 0;
    bool fixedWidthInPixels = false, fixedHeightInPixels = false;
    float zoom = 1;  // set by a layout with fit="true" around the control
    RECT pos{};
    CControlUI* parent = nullptr;
    CPaintManagerUI* manager = nullptr;

    DWORD bkColor = 0, bkColor2 = 0;
    DWORD borderColor = 0, focusBorderColor = 0xFFFFB300;
    int borderSize = 0, round = 0;
    DWORD textColor = 0xFF222222, disabledTextColor = 0xFF9E9E9E;
    DWORD textShadowColor = 0;
    std::wstring bkImage, foreImage;
    RECT foreImagePos{};
    std::wstring fontFace = L"Microsoft YaHei";
    int fontSize = 16;
    bool bold = false;
    UINT align = DT_LEFT, valign = DT_VCENTER;
    bool wordBreak = false;
    bool shrinkText = false;  // the font shrinks until the text fits
    bool announce = true;     // a new text is announced to screen readers (not a ticking one)
    mutable FittedFont fittedFont;
    Edges textPadding, padding;
    bool isFloat = false;
    RECT floatPos{};
};

enum class Arrangement { kStacked, kVertical, kHorizontal };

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

}  // namespace DuiLib
