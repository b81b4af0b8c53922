// CControlUI and CLabelUI: what every control kind has, its attribute table, and the tree
// the controls form (walks, and what a change of one control does to the others).
#include <algorithm>
#include <cmath>
#include <map>

#include "accessible.h"
#include "control_impl.h"
#include "font_cache.h"
#include "high_contrast.h"
#include "image_cache.h"
#include "input.h"
#include "paint_manager_state.h"
#include "render.h"

namespace DuiLib {

namespace {

// True when the flag is set on the control and on every parent.
bool SetUpTheTree(const CControlUI* control, bool ControlImpl::*flag) {
    // A control inside a hidden or disabled parent therefore reports itself as not visible or not
    // enabled, even when its own flag is set.
    for (const CControlUI* c = control; c; c = c->GetParent())
        if (!(ControlImpl::Of(c)->*flag)) return false;
    return true;
}

void ForEachControl(CControlUI* root, const std::function<void(CControlUI*)>& visit) {
    // The predicate never matches, so FindInTree visits every control in the subtree, each parent
    // before its children.
    FindInTree(root, [&](CControlUI* c) {
        visit(c);
        return false;
    });
}

// Inverted rectangles count as empty too.
bool RectEmpty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

// `textOf`: the control whose text alone changed, which the paint may draw on its own.
void InvalidateArea(CPaintManagerUI* manager, const RECT& rc, CControlUI* textOf = nullptr) {
    // Skipped while there is no paint window, and for empty or inverted rectangles.
    if (!manager || !manager->GetPaintWindow() || RectEmpty(rc)) return;
    // The paint manager's state learns of the update, and of the text-only control if there is
    // one, before the area is invalidated with FALSE, which leaves the background unerased.
    NoteUpdate(PaintManagerState::Of(manager), textOf);
    InvalidateRect(manager->GetPaintWindow(), &rc, FALSE);
}

}  // namespace

// Depth-first and pre-order: returns the first control the predicate accepts, or nullptr.
CControlUI* FindInTree(CControlUI* root, const std::function<bool(CControlUI*)>& match) {
    if (!root) return nullptr;
    if (match(root)) return root;
    if (const std::vector<CControlUI*>* children = ControlImpl::Of(root)->Children())
        for (CControlUI* child : *children)
            if (CControlUI* found = FindInTree(child, match)) return found;
    return nullptr;
}

// A control counts as inside itself.
bool IsInside(const CControlUI* control, const CControlUI* ancestor) {
    for (const CControlUI* c = control; c; c = c->GetParent())
        if (c == ancestor) return true;
    return false;
}

// Lays out the changed control's parent again, because a change in size or visibility moves its
// siblings; a root is laid out on its own. Only controls whose rectangle or visibility changed are
// repainted, plus the changed control itself.
void RelayoutAfterChange(CControlUI* changed) {
    CPaintManagerUI* manager = changed->GetManager();
    if (!manager || !manager->GetPaintWindow()) return;
    CControlUI* scope = changed->GetParent() ? changed->GetParent() : changed;
    // The caller has already flipped the flag of a control it hides, so the snapshot below
    // sees it as invisible: give its area back to the screen here, where it still lies.
    InvalidateArea(manager, changed->GetPos());
    struct Before {
        RECT pos;
        bool visible;
    };
    std::map<CControlUI*, Before> before;
    // Snapshot of every control in the scope, taken before the layout runs.
    ForEachControl(scope, [&](CControlUI* c) { before[c] = {c->GetPos(), c->IsVisible()}; });
    // Placing the scope at its current rectangle reruns its layout over all its children.
    scope->SetPos(scope->GetPos());
    ForEachControl(scope, [&](CControlUI* c) {
        const Before& old = before[c];
        RECT now = c->GetPos();
        bool visible = c->IsVisible();
        // The changed control always repaints, even when the layout left its rectangle where it
        // was.
        if (c != changed && visible == old.visible && EqualRect(&now, &old.pos)) return;
        if (old.visible) InvalidateArea(manager, old.pos);
        if (visible) InvalidateArea(manager, now);
    });
    if (!changed->GetParent()) InvalidateArea(manager, before[changed].pos);
    // Each control in the scope then has SyncNativeWindow called, after the new positions are in
    // place.
    SyncNativeWindows(scope);
}

void SyncNativeWindows(CControlUI* root) {
    ForEachControl(root, [](CControlUI* c) { ControlImpl::Of(c)->SyncNativeWindow(); });
}

// ---------------------------------------------------------------------------
ControlImpl::~ControlImpl() = default;

void ControlImpl::SetText(const std::wstring& value) {
    // Setting the same text does nothing: no repaint and no name event.
    if (value == text) return;
    text = value;
    // Passing owner as textOf marks this as a change to the text alone.
    if (owner->IsVisible()) InvalidateArea(manager, pos, owner);
    // The name event fires even while the control is hidden.
    RaiseNameEvent(owner);
}

void ControlImpl::Invalidate() const {
    if (owner->IsVisible()) InvalidateArea(manager, pos);
}

// Looks the name up in each table in turn and writes the parsed value through a member pointer.
// Unknown names return false, so an implementation can try its own attributes first and fall back
// here, as the button does.
bool ControlImpl::SetAttribute(const std::wstring& n, const wchar_t* value) {
    // Attributes by the kind of value they take.
    static const std::pair<const wchar_t*, std::wstring ControlImpl::*> kTexts[] = {
        {L"name", &ControlImpl::name},         {L"text", &ControlImpl::text},
        {L"tooltip", &ControlImpl::toolTip},   {L"bkimage", &ControlImpl::bkImage},
        {L"foreimage", &ControlImpl::foreImage}, {L"font", &ControlImpl::fontFace}};
    static const std::pair<const wchar_t*, DWORD ControlImpl::*> kColours[] = {
        {L"bkcolor", &ControlImpl::bkColor},
        {L"bkcolor2", &ControlImpl::bkColor2},
        {L"bordercolor", &ControlImpl::borderColor},
        {L"focusbordercolor", &ControlImpl::focusBorderColor},
        {L"textcolor", &ControlImpl::textColor},
        {L"disabledtextcolor", &ControlImpl::disabledTextColor},
        {L"textshadowcolor", &ControlImpl::textShadowColor}};
    static const std::pair<const wchar_t*, int ControlImpl::*> kSizes[] = {
        {L"width", &ControlImpl::fixedWidth}, {L"height", &ControlImpl::fixedHeight},
        {L"bordersize", &ControlImpl::borderSize}, {L"round", &ControlImpl::round}};
    static const std::pair<const wchar_t*, bool ControlImpl::*> kFlags[] = {
        {L"visible", &ControlImpl::visible}, {L"enabled", &ControlImpl::enabled},
        {L"bold", &ControlImpl::bold},       {L"wordbreak", &ControlImpl::wordBreak},
        {L"float", &ControlImpl::isFloat},   {L"shrink", &ControlImpl::shrinkText},
        {L"announce", &ControlImpl::announce}};
    static const std::pair<const wchar_t*, Edges ControlImpl::*> kEdges[] = {
        {L"padding", &ControlImpl::padding}, {L"textpadding", &ControlImpl::textPadding}};
    static const std::pair<const wchar_t*, RECT ControlImpl::*> kRects[] = {
        {L"foreimagepos", &ControlImpl::foreImagePos}, {L"pos", &ControlImpl::floatPos}};

    // The skin's own sizes: at 96 DPI.
    if (n == L"width") fixedWidthInPixels = false;
    // Like width above, a height from the skin is in 96-DPI units and is scaled by Px;
    // SetFixedHeight stores device pixels instead.
    if (n == L"height") fixedHeightInPixels = false;
    for (const auto& a : kTexts)
        if (n == a.first) return (this->*a.second = value, true);
    for (const auto& a : kColours)
        if (n == a.first) return (this->*a.second = ParseColor(value), true);
    for (const auto& a : kSizes)
        if (n == a.first) return (this->*a.second = std::max(0, ToInt(value)), true);
    for (const auto& a : kFlags)
        if (n == a.first) return (this->*a.second = IsTrue(value), true);
    for (const auto& a : kEdges)
        if (n == a.first) return (this->*a.second = ToEdges(value), true);
    for (const auto& a : kRects)
        if (n == a.first) {
            int v[4] = {0, 0, 0, 0};
            ParseInt4(value, v);
            this->*a.second = RECT{v[0], v[1], v[2], v[3]};
            return true;
        }
    if (n == L"fontsize") fontSize = std::max(1, ToInt(value));
    else if (n == L"align") {
        int a = ToAlign(value);
        // The skin's alignment is mapped to DrawText flags; anything unknown falls back to left or
        // top.
        align = a == 1 ? DT_CENTER : a == 2 ? DT_RIGHT : DT_LEFT;
    } else if (n == L"valign") {
        int a = ToAlign(value);
        valign = a == 1 ? DT_VCENTER : a == 2 ? DT_BOTTOM : DT_TOP;
    } else return false;
    return true;
}

void ControlImpl::Attach(CPaintManagerUI* newManager, CControlUI* newParent) {
    manager = newManager;
    parent = newParent;
}

void ControlImpl::PaintBody(HDC hdc, const RECT& body, DWORD top, DWORD bottom, DWORD overlay,
                            DWORD color) const {
    PaintManagerState* state = PaintManagerState::Of(manager);
    const int corner = Px(round);
    // A bkcolor2 of 0 means a flat fill in the top colour. A top colour of 0 draws no fill at all,
    // so bkcolor2 alone has no effect.
    if (top) FillShape(hdc, body, top, bottom ? bottom : top, corner);
    // Layers are drawn in order: fill, background image, overlay, border, fore image, text. Each
    // one covers the layers before it.
    if (!bkImage.empty() && state) DrawImageFile(hdc, state, bkImage, body);
    if (overlay) FillShape(hdc, body, overlay, overlay, corner);
    if (borderColor && borderSize > 0) StrokeShape(hdc, body, borderColor, std::max(1, Px(borderSize)), corner);
    // An icon at "foreimagepos" (left, top, right, bottom relative to the control's corner).
    if (!foreImage.empty() && state) {
        // With foreimagepos 4,4,20,20 at 120 DPI, the icon is a 20-pixel square placed 5 px in
        // from the body's corner.
        RECT rc = {body.left + Px(foreImagePos.left), body.top + Px(foreImagePos.top),
                   body.left + Px(foreImagePos.right), body.top + Px(foreImagePos.bottom)};
        // A foreimagepos that is unset or inverted draws the icon over the whole body.
        if (RectEmpty(foreImagePos)) rc = body;
        DrawImageFile(hdc, state, foreImage, rc);
    }
    if (!text.empty() && state) DrawControlText(hdc, state, TextStylePx(), fittedFont, body, text, color);
}

void ControlImpl::PaintHighContrastBody(HDC hdc, const RECT& body, HighContrastFace face) const {
    const bool enabled = owner->IsEnabled();
    DWORD fill = 0, frame = 0;
    DWORD colour = SystemColour(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    switch (face) {
    case HighContrastFace::kButton:
        fill = SystemColour(COLOR_BTNFACE);
        frame = SystemColour(COLOR_BTNTEXT);
        colour = SystemColour(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        break;
    case HighContrastFace::kHighlight:
        fill = SystemColour(COLOR_HIGHLIGHT);
        frame = colour = SystemColour(COLOR_HIGHLIGHTTEXT);
        break;
    case HighContrastFace::kPlain:
        // An opaque background still covers what lies beneath (the rest screen over the day).
        if ((bkColor >> 24) == 0xFF || !bkImage.empty()) fill = SystemColour(COLOR_WINDOW);
        if (borderColor && borderSize > 0) frame = SystemColour(COLOR_WINDOWTEXT);
        break;
    }
    if (fill) FillShape(hdc, body, fill, fill, 0);
    // The frame is at least one pixel wide, even with a bordersize of 0.
    if (frame) StrokeShape(hdc, body, frame, std::max(1, Px(std::max(1, borderSize))), 0);
    PaintManagerState* state = PaintManagerState::Of(manager);
    if (!text.empty() && state) DrawControlText(hdc, state, TextStylePx(), fittedFont, body, text, colour);
}

void ControlImpl::Paint(HDC hdc, const RECT& rcPaint) {
    RECT clip;
    if (!IntersectRect(&clip, &rcPaint, &pos)) return;
    // High contrast replaces the skin's colours and images entirely with system colours.
    if (HighContrastOn()) return PaintHighContrastBody(hdc, pos, HighContrastFace::kPlain);
    PaintBody(hdc, pos, bkColor, bkColor2, 0, owner->IsEnabled() ? textColor : disabledTextColor);
}

CControlUI* ControlImpl::HitTest(POINT pt) {
    if (!visible || !PtInRect(&pos, pt)) return nullptr;
    return owner;
}

// ---------------------------------------------------------------------------
CControlUI::CControlUI() : CControlUI(new ControlImpl) {}

// The control owns its implementation and deletes it in the destructor; the implementation points
// back at it through owner.
CControlUI::CControlUI(ControlImpl* impl) : m_impl(impl) { m_impl->owner = this; }

CControlUI::~CControlUI() { delete m_impl; }

const wchar_t* CControlUI::GetClass() const { return L"Control"; }
CStdString CControlUI::GetName() const { return CStdString(m_impl->name.c_str()); }
void CControlUI::SetName(const wchar_t* name) { m_impl->name = name ? name : L""; }

CStdString CControlUI::GetText() const { return CStdString(m_impl->Text().c_str()); }
void CControlUI::SetText(const wchar_t* text) { m_impl->SetText(text ? text : L""); }

CStdString CControlUI::GetToolTip() const { return CStdString(m_impl->toolTip.c_str()); }

void CControlUI::SetToolTip(const wchar_t* text) {
    m_impl->toolTip = text ? text : L"";
    PaintManagerState* s = PaintManagerState::Of(m_impl->manager);
    if (s && s->tipOwner == this) UpdateToolTip(s, this);
}

bool CControlUI::IsVisible() const { return SetUpTheTree(this, &ControlImpl::visible); }

void CControlUI::SetVisible(bool visible) {
    if (m_impl->visible == visible) return;
    // Only when hiding, ForgetInput gets the manager's state while the control's flag is still
    // set.
    if (PaintManagerState* s = !visible ? PaintManagerState::Of(m_impl->manager) : nullptr) ForgetInput(s, this);
    m_impl->visible = visible;
    // Runs after the flag flips, so the layout already skips a control being hidden.
    RelayoutAfterChange(this);
    RaiseVisibilityEvents(this, visible);
}

void ControlImpl::SetFixedSize(int& size, bool& inPixels, int value) {
    value = std::max(0, value);
    // Repeating the same pixel size skips the relayout. The same number stored in skin units still
    // switches to pixels and relayouts.
    if (inPixels && value == size) return;
    size = value;
    inPixels = true;
    RelayoutAfterChange(owner);
}

int ControlImpl::Px(int value) const {
    PaintManagerState* s = PaintManagerState::Of(manager);
    // Scales 96-DPI units by DPI and zoom: 10 at 144 DPI and zoom 1.5 gives lround(22.5), which is
    // 23. Without a manager state, 96 DPI is used.
    return static_cast<int>(std::lround(value * ((s ? s->dpi : 96) / 96.0) * zoom));
}

TextStyle ControlImpl::TextStylePx() const {
    return TextStyle{fontFace, FontPx(), bold, align, valign, wordBreak, shrinkText, textShadowColor,
                     RECT{Px(textPadding.left), Px(textPadding.top), Px(textPadding.right), Px(textPadding.bottom)}};
}

HFONT ControlImpl::Font() const {
    PaintManagerState* s = PaintManagerState::Of(manager);
    return s ? GetFont(s, fontFace, FontPx(), bold) : nullptr;
}

// In device pixels: the skin's sizes at the window's DPI, the program's as it set them (the
// taskbar height that the desktop gives its bottom bar is in pixels already).
int CControlUI::GetFixedWidth() const { return m_impl->FixedWidthPx(); }
void CControlUI::SetFixedWidth(int cx) { m_impl->SetFixedSize(m_impl->fixedWidth, m_impl->fixedWidthInPixels, cx); }
int CControlUI::GetFixedHeight() const { return m_impl->FixedHeightPx(); }
void CControlUI::SetFixedHeight(int cy) { m_impl->SetFixedSize(m_impl->fixedHeight, m_impl->fixedHeightInPixels, cy); }

HFONT CControlUI::GetFont() const { return m_impl->Font(); }

bool CControlUI::Activate() { return m_impl->Activate(); }

void CControlUI::SetFocus() {
    // Ignored while the control has no manager or can't take the focus.
    if (m_impl->manager && m_impl->IsFocusable()) SetFocusControl(m_impl->manager, this, false);
}

bool CControlUI::IsFocused() const {
    PaintManagerState* s = PaintManagerState::Of(m_impl->manager);
    return s && s->input.focus == this;
}

bool CControlUI::IsEnabled() const { return SetUpTheTree(this, &ControlImpl::enabled); }

void CControlUI::SetEnabled(bool enabled) {
    if (m_impl->enabled == enabled) return;
    m_impl->enabled = enabled;
    m_impl->OnEnabledChanged();
    // Enabling only changes how the control looks, so it repaints without a relayout, after
    // OnEnabledChanged has run.
    Invalidate();
}

RECT CControlUI::GetPos() const { return m_impl->pos; }
// Place stores the rectangle, and for a container it lays out the children as well.
void CControlUI::SetPos(const RECT& rc) { m_impl->Place(rc); }
CControlUI* CControlUI::GetParent() const { return m_impl->parent; }
CPaintManagerUI* CControlUI::GetManager() const { return m_impl->manager; }
void CControlUI::Invalidate() { m_impl->Invalidate(); }

void CControlUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    // A null name or value is ignored, and an unknown name is dropped silently because the result
    // is discarded.
    if (name && value) m_impl->SetAttribute(name, value);
}

// ---------------------------------------------------------------------------
CLabelUI::CLabelUI() {}
CLabelUI::CLabelUI(ControlImpl* impl) : CControlUI(impl) {}
const wchar_t* CLabelUI::GetClass() const { return L"Label"; }

}  // namespace DuiLib
