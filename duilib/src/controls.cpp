// Controls and layouts: attributes, painting, hit testing and layout.
#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <functional>

#include "internal.h"

namespace DuiLib {

namespace {

// Matches "true" without regard to case; a null value and any other word, "1" and "yes" included,
// give false.
bool IsTrue(const wchar_t* value) { return value && _wcsicmp(value, L"true") == 0; }

// Reads a base-10 number and stops at the first character that is not part of it, so "12px" gives
// 12; a null value or text with no leading number gives 0.
int ToInt(const wchar_t* value) { return value ? static_cast<int>(wcstol(value, nullptr, 10)) : 0; }

// Reads up to four numbers as left, top, right and bottom; any number ParseInt4 does not find
// stays 0, so "4,8" gives left 4, top 8, right 0, bottom 0.
Edges ToEdges(const wchar_t* value) {
    int v[4] = {0, 0, 0, 0};
    ParseInt4(value, v);
    Edges e;
    e.left = v[0];
    e.top = v[1];
    e.right = v[2];
    e.bottom = v[3];
    return e;
}

// Maps an alignment word to 0 (start), 1 (middle) or 2 (end). One table serves both axes, so
// "center" and "vcenter" mean the same, as do "right" and "bottom"; null or an unknown word gives
// 0.
int ToAlign(const wchar_t* value) {
    if (!value) return 0;
    if (_wcsicmp(value, L"center") == 0 || _wcsicmp(value, L"vcenter") == 0) return 1;
    if (_wcsicmp(value, L"right") == 0 || _wcsicmp(value, L"bottom") == 0) return 2;
    return 0;
}

// An icon at "foreimagepos" (left, top, right, bottom relative to the control's corner).
void DrawForeImage(HDC hdc, const ControlData& d, const RECT& body) {
    if (d.foreImage.empty() || !d.manager) return;
    // The position is relative to the body's top-left corner: foreimagepos "4,4,20,20" on a body
    // at (100,50) draws into (104,54)-(120,70). A button passes its shifted body here, so the icon
    // sinks with it.
    RECT rc = {body.left + d.foreImagePos.left, body.top + d.foreImagePos.top, body.left + d.foreImagePos.right,
               body.top + d.foreImagePos.bottom};
    // An empty or inverted position, including the all-zero default, makes the icon fill the whole
    // body instead.
    if (d.foreImagePos.right <= d.foreImagePos.left || d.foreImagePos.bottom <= d.foreImagePos.top) rc = body;
    // Passes 0 where the background image passes the control's round, so the icon never gets
    // rounded corners.
    DrawImageFile(hdc, d.manager->State(), d.foreImage, rc, 0);
}

// A rectangle with zero width or height counts as empty, as does an inverted one.
bool RectEmpty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

// FALSE leaves the background unerased; the WM_PAINT that follows repaints the whole marked area
// anyway.
void InvalidateArea(CPaintManagerUI* manager, const RECT& rc) {
    if (!manager || !manager->GetPaintWindow() || RectEmpty(rc)) return;
    InvalidateRect(manager->GetPaintWindow(), &rc, FALSE);
}

// Pre-order walk: a control, then its children in order. Only a CContainerUI is descended into,
// through GetItemAt, so every other kind is visited as a leaf.
void ForEachControl(CControlUI* control, const std::function<void(CControlUI*)>& visit) {
    if (!control) return;
    visit(control);
    if (auto* container = dynamic_cast<CContainerUI*>(control)) {
        for (int i = 0; i < container->GetCount(); ++i) ForEachControl(container->GetItemAt(i), visit);
    }
}

}  // namespace

// Reads up to four base-10 integers separated by commas or whitespace. An entry after the first
// failure is left untouched, which is why callers fill the array with zeros first. "10, 20" sets
// out[0]=10 and out[1]=20 and returns true; empty text returns false.
bool ParseInt4(const wchar_t* text, int out[4]) {
    if (!text) return false;
    const wchar_t* p = text;
    for (int i = 0; i < 4; ++i) {
        wchar_t* end = nullptr;
        long v = wcstol(p, &end, 10);
        // Stops at the first gap in the numbers; the call counts as a success when at least one
        // was read.
        if (end == p) return i > 0;
        out[i] = static_cast<int>(v);
        p = end;
        while (*p == L',' || iswspace(*p)) ++p;
    }
    return true;
}

// Reads a hex colour after any leading '#', whitespace and "0x". Six characters or fewer get an
// opaque alpha, so "#FF0000" gives 0xFFFF0000; eight keep their own, so "80FF0000" gives
// 0x80FF0000. Null gives 0, the "not set" value the painters skip.
DWORD ParseColor(const wchar_t* text) {
    if (!text) return 0;
    while (*text == L'#' || iswspace(*text)) ++text;
    if (_wcsnicmp(text, L"0x", 2) == 0) text += 2;
    // The length of the rest of the text, not the value, decides whether an alpha byte is added.
    size_t digits = wcslen(text);
    DWORD value = static_cast<DWORD>(wcstoul(text, nullptr, 16));
    // Without this, "#000000" would read as 0 and be ignored as unset instead of drawing opaque
    // black.
    if (digits <= 6) value |= 0xFF000000;
    return value;
}

// Uses dynamic_cast, so any kind derived from the button or edit also counts.
bool IsButton(CControlUI* control) { return dynamic_cast<CButtonUI*>(control) != nullptr; }
bool IsEdit(CControlUI* control) { return dynamic_cast<CEditUI*>(control) != nullptr; }

// A visibility or size change moves the siblings: lay the parent out again and repaint
// exactly the controls whose place or visibility changed.
void RelayoutAfterChange(CControlUI* changed) {
    // Controls not yet attached to a window, and windows not yet created, need no layout pass.
    CPaintManagerUI* manager = changed->GetManager();
    if (!manager || !manager->GetPaintWindow()) return;
    // A change to one child moves its siblings, so the parent is laid out again; a root control
    // lays out itself.
    CControlUI* scope = changed->GetParent() ? changed->GetParent() : changed;
    // The caller has already flipped the flag of a control it hides, so the snapshot below
    // sees it as invisible: give its area back to the screen here, where it still lies.
    InvalidateArea(manager, changed->GetPos());
    // Where each control of the scope lay, and whether it was visible, before the layout pass.
    struct Before {
        RECT pos;
        bool visible;
    };
    std::map<CControlUI*, Before> before;
    // Must run before the layout pass so the old areas can still be repainted after things move.
    ForEachControl(scope, [&](CControlUI* c) { before[c] = {c->GetPos(), c->IsVisible()}; });
    // Setting the scope to its own position re-runs the container's SetPos override, which places
    // every child anew.
    scope->SetPos(scope->GetPos());
    ForEachControl(scope, [&](CControlUI* c) {
        const Before& old = before[c];
        RECT now = c->GetPos();
        bool visible = c->IsVisible();
        // A control that neither moved nor changed visibility is skipped; the changed one is
        // always repainted, since its look can differ in the same place.
        if (c != changed && visible == old.visible && EqualRect(&now, &old.pos)) return;
        // Both the area it left and the area it now takes are marked; a control hidden before or
        // after marks only the side where it was shown.
        if (old.visible) InvalidateArea(manager, old.pos);
        if (visible) InvalidateArea(manager, now);
    });
    if (!changed->GetParent()) {
        RECT old = before[changed].pos;
        InvalidateArea(manager, old);
    }
    // Edits under the scope may have become hidden or shown by this change, so their native
    // windows follow.
    SyncNativeWindows(scope);
}

// Only edits own native windows here. SW_SHOWNA shows a window without activating it, so showing
// an edit does not take the keyboard away.
void SyncNativeWindows(CControlUI* root) {
    ForEachControl(root, [](CControlUI* c) {
        if (auto* edit = dynamic_cast<CEditUI*>(c)) {
            HWND hwnd = edit->GetNativeWindow();
            if (!hwnd) return;
            bool show = edit->IsVisible();
            // Before a focused edit is hidden, keyboard focus moves to the paint window so
            // keystrokes do not go to a hidden window.
            if (!show && GetFocus() == hwnd && edit->GetManager())
                SetFocus(edit->GetManager()->GetPaintWindow());
            ShowWindow(hwnd, show ? SW_SHOWNA : SW_HIDE);
        }
    });
}

// ---------------------------------------------------------------------------
CControlUI::CControlUI() : m_data(new ControlData) {}

// The control owns its ControlData; a container also deletes its children in its own destructor.
CControlUI::~CControlUI() { delete m_data; }

const wchar_t* CControlUI::GetClass() const { return L"Control"; }
CStdString CControlUI::GetName() const { return CStdString(m_data->name.c_str()); }
// Null is stored as an empty name.
void CControlUI::SetName(const wchar_t* name) { m_data->name = name ? name : L""; }

CStdString CControlUI::GetText() const { return CStdString(m_data->text.c_str()); }

// Null counts as empty text. Setting the same text returns early, so it causes no repaint.
void CControlUI::SetText(const wchar_t* text) {
    std::wstring value = text ? text : L"";
    if (value == m_data->text) return;
    m_data->text = value;
    Invalidate();
}

CStdString CControlUI::GetToolTip() const { return CStdString(m_data->toolTip.c_str()); }

void CControlUI::SetToolTip(const wchar_t* text) {
    m_data->toolTip = text ? text : L"";
    // A tooltip on screen for this control shows the new text at once.
    if (m_data->manager && m_data->manager->State()->tipOwner == this)
        UpdateToolTip(m_data->manager->State(), this);
}

// A control is visible only when it and every ancestor have their flag set, so hiding a container
// hides its whole subtree without touching the children's flags.
bool CControlUI::IsVisible() const {
    for (const CControlUI* c = this; c; c = c->m_data->parent)
        if (!c->m_data->visible) return false;
    return true;
}

void CControlUI::SetVisible(bool visible) {
    if (m_data->visible == visible) return;
    // Each stored focus, hot and pushed control is walked up toward the root; if this control is
    // among its ancestors, the pointer is cleared, since it would point into what disappears. This
    // runs before the flag flips and the relayout.
    if (!visible && m_data->manager) {
        PaintManagerState* s = m_data->manager->State();
        // Forget state that points into what disappears.
        for (CControlUI* c = s->focus; c; c = c->GetParent())
            if (c == this) {
                s->focus = nullptr;
                break;
            }
        for (CControlUI* c = s->hot; c; c = c->GetParent())
            if (c == this) {
                s->hot = nullptr;
                break;
            }
        for (CControlUI* c = s->pushed; c; c = c->GetParent())
            if (c == this) {
                s->pushed = nullptr;
                break;
            }
    }
    m_data->visible = visible;
    // Both flags are cleared whichever way visibility goes, so a button that is shown again does
    // not come back hot or pressed.
    m_data->hot = m_data->pushed = false;
    RelayoutAfterChange(this);
}

int CControlUI::GetFixedWidth() const { return m_data->fixedWidth; }

void CControlUI::SetFixedWidth(int cx) {
    // A negative width becomes 0, which layout reads as "no fixed width": the child stretches. The
    // same value returns early with no relayout.
    if (cx < 0) cx = 0;
    if (cx == m_data->fixedWidth) return;
    m_data->fixedWidth = cx;
    RelayoutAfterChange(this);
}

int CControlUI::GetFixedHeight() const { return m_data->fixedHeight; }

void CControlUI::SetFixedHeight(int cy) {
    // Same clamping and early return as the width: 0 means the child stretches along a vertical
    // layout.
    if (cy < 0) cy = 0;
    if (cy == m_data->fixedHeight) return;
    m_data->fixedHeight = cy;
    RelayoutAfterChange(this);
}

// The base kind is not clickable: Activate does nothing and reports false.
bool CControlUI::Activate() { return false; }

void CControlUI::SetFocus() {
    // The call is ignored by kinds that cannot take focus and by controls not attached to a
    // window.
    if (m_data->manager && IsFocusable()) SetFocusControl(m_data->manager, this, false);
}

bool CControlUI::IsFocused() const {
    return m_data->manager && m_data->manager->State()->focus == this;
}

// Like IsVisible: any disabled ancestor disables the whole subtree.
bool CControlUI::IsEnabled() const {
    for (const CControlUI* c = this; c; c = c->m_data->parent)
        if (!c->m_data->enabled) return false;
    return true;
}

// Only this control's flag changes. An edit's native window is enabled or disabled directly, since
// it does not draw through DoPaint.
void CControlUI::SetEnabled(bool enabled) {
    if (m_data->enabled == enabled) return;
    m_data->enabled = enabled;
    if (auto* edit = dynamic_cast<CEditUI*>(this))
        if (edit->GetNativeWindow()) EnableWindow(edit->GetNativeWindow(), enabled);
    Invalidate();
}

RECT CControlUI::GetPos() const { return m_data->pos; }
// The base kind only stores the rectangle; containers and layouts override this to place their
// children.
void CControlUI::SetPos(const RECT& rc) { m_data->pos = rc; }
CControlUI* CControlUI::GetParent() const { return m_data->parent; }
CPaintManagerUI* CControlUI::GetManager() const { return m_data->manager; }

void CControlUI::Invalidate() {
    // A hidden control, or one under a hidden ancestor, marks nothing.
    if (IsVisible()) InvalidateArea(m_data->manager, m_data->pos);
}

// Skin attributes: a null name or value is ignored, as is any name not listed. Values are stored
// with no relayout or repaint, unlike the setters, so this is meant for building a tree before its
// first layout.
void CControlUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (!name || !value) return;
    ControlData& d = *m_data;
    std::wstring n = name;
    if (n == L"name") d.name = value;
    else if (n == L"text") d.text = value;
    else if (n == L"tooltip") d.toolTip = value;
    else if (n == L"visible") d.visible = IsTrue(value);
    else if (n == L"enabled") d.enabled = IsTrue(value);
    else if (n == L"width") d.fixedWidth = std::max(0, ToInt(value));
    else if (n == L"height") d.fixedHeight = std::max(0, ToInt(value));
    else if (n == L"padding") d.padding = ToEdges(value);
    else if (n == L"textpadding") d.textPadding = ToEdges(value);
    else if (n == L"bkcolor") d.bkColor = ParseColor(value);
    else if (n == L"bkcolor2") d.bkColor2 = ParseColor(value);
    else if (n == L"hotbkcolor") d.hotBkColor = ParseColor(value);
    else if (n == L"hotbkcolor2") d.hotBkColor2 = ParseColor(value);
    else if (n == L"pushedbkcolor") d.pushedBkColor = ParseColor(value);
    else if (n == L"pushedbkcolor2") d.pushedBkColor2 = ParseColor(value);
    else if (n == L"bordercolor") d.borderColor = ParseColor(value);
    else if (n == L"focusbordercolor") d.focusBorderColor = ParseColor(value);
    else if (n == L"bordersize") d.borderSize = std::max(0, ToInt(value));
    else if (n == L"round") d.round = std::max(0, ToInt(value));
    else if (n == L"textcolor") d.textColor = ParseColor(value);
    else if (n == L"hottextcolor") d.hotTextColor = ParseColor(value);
    else if (n == L"disabledtextcolor") d.disabledTextColor = ParseColor(value);
    else if (n == L"textshadowcolor") d.textShadowColor = ParseColor(value);
    else if (n == L"bkimage") d.bkImage = value;
    else if (n == L"foreimage") d.foreImage = value;
    else if (n == L"foreimagepos") {
        // Missing numbers stay 0; all four at 0 later makes the icon fill the body.
        int v[4] = {0, 0, 0, 0};
        ParseInt4(value, v);
        d.foreImagePos = {v[0], v[1], v[2], v[3]};
    }
    else if (n == L"font") d.fontFace = value;
    else if (n == L"fontsize") d.fontSize = std::max(1, ToInt(value));
    else if (n == L"bold") d.bold = IsTrue(value);
    else if (n == L"wordbreak") d.wordBreak = IsTrue(value);
    else if (n == L"align") {
        int a = ToAlign(value);
        // 0, 1 and 2 from ToAlign become the DrawText flags; an unknown word gives DT_LEFT.
        d.align = a == 1 ? DT_CENTER : a == 2 ? DT_RIGHT : DT_LEFT;
    } else if (n == L"valign") {
        int a = ToAlign(value);
        // For the vertical axis an unknown word gives DT_TOP.
        d.valign = a == 1 ? DT_VCENTER : a == 2 ? DT_BOTTOM : DT_TOP;
    } else if (n == L"float") d.isFloat = IsTrue(value);
    else if (n == L"pos") {
        // Used only when float is true: edges relative to the parent's top-left corner, not its
        // inset area.
        int v[4] = {0, 0, 0, 0};
        ParseInt4(value, v);
        d.floatPos = {v[0], v[1], v[2], v[3]};
    }
}

// Only records the links; containers override this to hand the manager down their subtree.
void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    m_data->manager = manager;
    m_data->parent = parent;
}

// Draws, in order, the background colour, the background image, the border, the icon and the text,
// each over the last. A control outside the repainted area draws nothing.
void CControlUI::DoPaint(HDC hdc, const RECT& rcPaint) {
    const ControlData& d = *m_data;
    RECT clip;
    if (!IntersectRect(&clip, &rcPaint, &d.pos)) return;
    // A bkcolor2 of 0 gives a flat fill in bkcolor instead of a gradient.
    if (d.bkColor) FillShape(hdc, d.pos, d.bkColor, d.bkColor2 ? d.bkColor2 : d.bkColor, d.round);
    if (!d.bkImage.empty() && d.manager)
        DrawImageFile(hdc, d.manager->State(), d.bkImage, d.pos, d.round);
    if (d.borderColor && d.borderSize > 0) StrokeShape(hdc, d.pos, d.borderColor, d.borderSize, d.round);
    DrawForeImage(hdc, d, d.pos);
    // The disabled colour applies when this control or any ancestor is disabled.
    if (!d.text.empty() && d.manager)
        DrawControlText(hdc, d.manager->State(), d, d.pos, d.text,
                        IsEnabled() ? d.textColor : d.disabledTextColor);
}

CControlUI* CControlUI::FindControlAt(POINT pt) {
    // A leaf returns itself when the point lies inside; containers run the same check before
    // looking at their children.
    if (!m_data->visible || !PtInRect(&m_data->pos, pt)) return nullptr;
    return this;
}

void CControlUI::DoEvent(UINT, WPARAM, LPARAM) {}

// A fixed size of 0 on an axis takes all that is available: fixedWidth 80 with 300x40 available
// gives 80x40.
SIZE CControlUI::EstimateSize(SIZE available) {
    SIZE size{m_data->fixedWidth ? m_data->fixedWidth : available.cx,
              m_data->fixedHeight ? m_data->fixedHeight : available.cy};
    return size;
}

bool CControlUI::IsFocusable() const { return false; }

// ---------------------------------------------------------------------------
CLabelUI::CLabelUI() {}
const wchar_t* CLabelUI::GetClass() const { return L"Label"; }

// ---------------------------------------------------------------------------
CButtonUI::CButtonUI() {
    // Buttons centre their text; an "align" attribute still overrides this, since attributes are
    // applied after construction.
    m_data->align = DT_CENTER;
}

const wchar_t* CButtonUI::GetClass() const { return L"Button"; }
bool CButtonUI::IsFocusable() const { return true; }

// Activate raises the click; mouse and keyboard both come here.
bool CButtonUI::Activate() {
    // A hidden or disabled button, including one under a hidden or disabled ancestor, sends no
    // click and reports false so the caller can tell.
    if (!IsVisible() || !IsEnabled()) return false;
    SendNotify(this, kNotifyClick);
    return true;
}

void CButtonUI::DoEvent(UINT uMsg, WPARAM, LPARAM) {
    // The old flags are kept so the button repaints only when its look actually changes.
    bool hot = m_data->hot, pushed = m_data->pushed;
    switch (uMsg) {
    case WM_MOUSEMOVE: m_data->hot = true; break;
    case WM_MOUSELEAVE: m_data->hot = false; break;
    case WM_LBUTTONDOWN: m_data->pushed = true; break;
    case WM_LBUTTONUP: m_data->pushed = false; break;
    // Losing the mouse capture ends a press the same way as releasing the button.
    case WM_CAPTURECHANGED: m_data->pushed = false; break;
    default: break;
    }
    if (hot != m_data->hot || pushed != m_data->pushed) Invalidate();
}

void CButtonUI::DoPaint(HDC hdc, const RECT& rcPaint) {
    const ControlData& d = *m_data;
    RECT clip;
    if (!IntersectRect(&clip, &rcPaint, &d.pos)) return;
    bool enabled = IsEnabled();
    DWORD top = d.bkColor, bottom = d.bkColor2;
    // The pushed colour wins over the hot one; a pushed button without a pushed colour falls back
    // to the hot colour when there is one. A second colour of 0 gives a flat fill.
    if (enabled && d.pushed && d.pushedBkColor) {
        top = d.pushedBkColor;
        bottom = d.pushedBkColor2;
    } else if (enabled && (d.hot || d.pushed) && d.hotBkColor) {
        top = d.hotBkColor;
        bottom = d.hotBkColor2;
    }
    RECT body = d.pos;
    // Only the body sinks by 2 pixels; the focus ring below uses the unshifted position, so it
    // stays in place.
    if (d.pushed && enabled) OffsetRect(&body, 0, 2);  // pressed buttons sink a little
    if (top) FillShape(hdc, body, top, bottom ? bottom : top, d.round);
    if (!d.bkImage.empty() && d.manager) DrawImageFile(hdc, d.manager->State(), d.bkImage, body, d.round);
    // Skins without their own hot or pushed colours still get a visible reaction.
    if (enabled && d.pushed && !d.pushedBkColor) FillShape(hdc, body, 0x26000000, 0x26000000, d.round);
    else if (enabled && d.hot && !d.pushed && !d.hotBkColor) FillShape(hdc, body, 0x40FFFFFF, 0x40FFFFFF, d.round);
    if (d.borderColor && d.borderSize > 0) StrokeShape(hdc, body, d.borderColor, d.borderSize, d.round);
    DrawForeImage(hdc, d, body);
    if (!d.text.empty() && d.manager) {
        // Disabled wins, then the hot colour while hot or pushed if one is set, else the normal
        // text colour.
        DWORD color = !enabled ? d.disabledTextColor
                      : ((d.hot || d.pushed) && d.hotTextColor) ? d.hotTextColor
                                                                 : d.textColor;
        DrawControlText(hdc, d.manager->State(), d, body, d.text, color);
    }
    if (IsFocused()) {
        RECT ring = d.pos;
        // The ring sits 2 pixels inside the edge and is 3 pixels wide; its corner shrinks by the
        // same 2 pixels to follow the inset, so round 8 gives 6 and round 2 or less gives square
        // corners.
        InflateRect(&ring, -2, -2);
        StrokeShape(hdc, ring, d.focusBorderColor, 3, d.round > 2 ? d.round - 2 : 0);
    }
}

// ---------------------------------------------------------------------------
CContainerUI::CContainerUI() {}

CContainerUI::~CContainerUI() {
    // A container owns its children: deleting it deletes the whole subtree.
    for (CControlUI* child : m_data->children) delete child;
}

const wchar_t* CContainerUI::GetClass() const { return L"Container"; }

// Takes ownership of the control and appends it, so it paints last and is hit first. It receives
// this container's manager and parent link; nothing is laid out or repainted here.
bool CContainerUI::Add(CControlUI* control) {
    if (!control) return false;
    m_data->children.push_back(control);
    control->SetManager(m_data->manager, this);
    return true;
}

int CContainerUI::GetCount() const { return static_cast<int>(m_data->children.size()); }

CControlUI* CContainerUI::GetItemAt(int index) const {
    // An index out of range gives null, not an error.
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_data->children[index];
}

void CContainerUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    CControlUI::SetManager(manager, parent);
    // SetManager is virtual, so each child container passes the manager on to its own children in
    // turn.
    for (CControlUI* child : m_data->children) child->SetManager(manager, this);
}

void CContainerUI::DoPaint(HDC hdc, const RECT& rcPaint) {
    if (!m_data->visible) return;
    RECT clip;
    if (!IntersectRect(&clip, &rcPaint, &m_data->pos)) return;
    // The container's own body is drawn first, then each visible child over it, given only the
    // part of the repainted area inside the container.
    CControlUI::DoPaint(hdc, rcPaint);
    for (CControlUI* child : m_data->children)
        if (child->IsVisible()) child->DoPaint(hdc, clip);
}

// Later children lie on top: they get the mouse first.
CControlUI* CContainerUI::FindControlAt(POINT pt) {
    // The container hides its whole subtree from the mouse when hidden; a point inside it that
    // hits no child returns the container itself.
    if (!m_data->visible || !PtInRect(&m_data->pos, pt)) return nullptr;
    for (auto it = m_data->children.rbegin(); it != m_data->children.rend(); ++it)
        if (CControlUI* hit = (*it)->FindControlAt(pt)) return hit;
    return this;
}

// Layout attributes are handled here; every other name goes to the base control.
void CContainerUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (!name || !value) return;
    std::wstring n = name;
    if (n == L"inset") m_data->inset = ToEdges(value);
    else if (n == L"childpadding") m_data->childPadding = std::max(0, ToInt(value));
    else if (n == L"childalign") m_data->childAlign = ToAlign(value);
    else if (n == L"childvalign") m_data->childVAlign = ToAlign(value);
    else CControlUI::SetAttribute(name, value);
}

namespace {

// The position less the inset; an inset larger than the control collapses the result to zero size
// instead of inverting it.
RECT InnerRect(const ControlData& d) {
    RECT rc = d.pos;
    rc.left += d.inset.left;
    rc.top += d.inset.top;
    rc.right -= d.inset.right;
    rc.bottom -= d.inset.bottom;
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    return rc;
}

// Where a span of `size` starts in [begin, end) for alignment 0, 1 or 2: begin 0, end 100, size 40
// gives 0, 30 or 60. When the span does not fit, it starts at begin and runs past the end.
int Place(int begin, int end, int size, int align) {
    int free = end - begin - size;
    if (free <= 0 || align == 0) return begin;
    return align == 1 ? begin + free / 2 : begin + free;
}

}  // namespace

// Lays children along one axis. Children with a fixed size keep it; the others share what
// is left. Padding is the outer margin of a child.
static void LayoutLinear(ControlData& d, int axis) {
    // Axis 1 is vertical; for axis 0 and axis 2 the main axis is horizontal, though stacked
    // children never reach the linear placement below.
    bool vertical = axis == 1;
    RECT inner = InnerRect(d);
    int mainBegin = vertical ? inner.top : inner.left;
    int mainEnd = vertical ? inner.bottom : inner.right;
    int crossBegin = vertical ? inner.left : inner.top;
    int crossEnd = vertical ? inner.right : inner.bottom;

    // First pass: `used` sums the fixed sizes and main-axis paddings of visible, non-floating
    // children, and counts those with no fixed size as stretching.
    int used = 0, stretchCount = 0, shown = 0;
    for (CControlUI* child : d.children) {
        ControlData& c = *child->Data();
        if (!c.visible || c.isFloat) continue;
        ++shown;
        int fixed = vertical ? c.fixedHeight : c.fixedWidth;
        used += vertical ? c.padding.top + c.padding.bottom : c.padding.left + c.padding.right;
        if (fixed > 0) used += fixed;
        else ++stretchCount;
    }
    // One childpadding gap between each pair of shown children.
    if (shown > 1) used += d.childPadding * (shown - 1);
    // What is left for the stretching children, never negative.
    int remaining = std::max(0, (mainEnd - mainBegin) - used);
    int cursor = mainBegin;
    // childalign is horizontal and childvalign vertical, whatever the direction of the layout.
    int mainAlign = vertical ? d.childVAlign : d.childAlign;
    int crossAlign = vertical ? d.childAlign : d.childVAlign;
    // Alignment applies only when nothing stretches: two fixed 100-pixel children with
    // childpadding 10 use 210 of 300, so centring starts them at 45.
    if (stretchCount == 0) cursor = Place(mainBegin, mainEnd, used, mainAlign);

    int stretchIndex = 0;
    for (CControlUI* child : d.children) {
        ControlData& c = *child->Data();
        // A floating child is placed at its pos relative to the container's corner, ignoring inset
        // and padding; a fixed size replaces its right or bottom edge. This happens before the
        // visibility check, so a hidden floating child is still placed.
        if (c.isFloat) {
            RECT rc = {d.pos.left + c.floatPos.left, d.pos.top + c.floatPos.top,
                       d.pos.left + c.floatPos.right, d.pos.top + c.floatPos.bottom};
            if (c.fixedWidth) rc.right = rc.left + c.fixedWidth;
            if (c.fixedHeight) rc.bottom = rc.top + c.fixedHeight;
            child->SetPos(rc);
            continue;
        }
        if (!c.visible) continue;
        // Stacked: each child fills the inner area less its padding, and a fixed size is aligned
        // within the whole inner area.
        if (axis == 0) {  // stacked: every child fills the inner rectangle
            RECT rc = {inner.left + c.padding.left, inner.top + c.padding.top,
                       inner.right - c.padding.right, inner.bottom - c.padding.bottom};
            if (c.fixedWidth) {
                int x = Place(inner.left, inner.right, c.fixedWidth, d.childAlign);
                rc.left = x;
                rc.right = x + c.fixedWidth;
            }
            if (c.fixedHeight) {
                int y = Place(inner.top, inner.bottom, c.fixedHeight, d.childVAlign);
                rc.top = y;
                rc.bottom = y + c.fixedHeight;
            }
            child->SetPos(rc);
            continue;
        }
        int fixed = vertical ? c.fixedHeight : c.fixedWidth;
        int size = fixed;
        if (fixed <= 0) {
            ++stretchIndex;
            // Stretching children share equally, and the last takes the remainder: 100 pixels over
            // three gives 33, 33 and 34.
            size = remaining / stretchCount;
            if (stretchIndex == stretchCount) size = remaining - (remaining / stretchCount) * (stretchCount - 1);
        }
        cursor += vertical ? c.padding.top : c.padding.left;
        int crossLo = crossBegin + (vertical ? c.padding.left : c.padding.top);
        int crossHi = crossEnd - (vertical ? c.padding.right : c.padding.bottom);
        int crossFixed = vertical ? c.fixedWidth : c.fixedHeight;
        // Across the layout a child stretches to the inner area less its padding unless it has a
        // fixed size, which is then aligned by the cross alignment.
        int crossSize = crossFixed > 0 ? crossFixed : std::max(0, crossHi - crossLo);
        int crossPos = crossFixed > 0 ? Place(crossLo, crossHi, crossSize, crossAlign) : crossLo;
        RECT rc = vertical ? RECT{crossPos, cursor, crossPos + crossSize, cursor + size}
                           : RECT{cursor, crossPos, cursor + size, crossPos + crossSize};
        child->SetPos(rc);
        // The next child starts after this one's size, its trailing padding and the gap between
        // children.
        cursor += size + (vertical ? c.padding.bottom : c.padding.right) + d.childPadding;
    }
}

// axis: 0 stacked, 1 vertical, 2 horizontal.
void CContainerUI::SetPos(const RECT& rc) {
    // A plain container stacks its children on top of each other.
    CControlUI::SetPos(rc);
    LayoutLinear(*m_data, 0);
}

CVerticalLayoutUI::CVerticalLayoutUI() {}
const wchar_t* CVerticalLayoutUI::GetClass() const { return L"VerticalLayout"; }
// Stores the rectangle, then lays the children top to bottom.
void CVerticalLayoutUI::SetPos(const RECT& rc) {
    CControlUI::SetPos(rc);
    LayoutLinear(*m_data, 1);
}

CHorizontalLayoutUI::CHorizontalLayoutUI() {}
const wchar_t* CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayout"; }
// Stores the rectangle, then lays the children left to right.
void CHorizontalLayoutUI::SetPos(const RECT& rc) {
    CControlUI::SetPos(rc);
    LayoutLinear(*m_data, 2);
}

// Gives the layout code direct access to a child's state.
ControlData* CControlUI::Data() const { return m_data; }

}  // namespace DuiLib
