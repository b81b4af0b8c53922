// Where the skin's controls lie in their window: the whole client area, or a rectangle of it
// (a desktop over several monitors keeps its content on one), with backdrops beside it.
#include "control_impl.h"
#include "paint_manager_state.h"
#include "skin_builder.h"

namespace DuiLib {

// An empty rootRect, whether never set or set empty, stands for the whole client area. With no
// window the result is the empty rectangle {0, 0, 0, 0}.
RECT RootRect(PaintManagerState* s) {
    if (!IsRectEmpty(&s->rootRect)) return s->rootRect;
    RECT client{};
    if (s->hwnd) GetClientRect(s->hwnd, &client);
    return client;
}

// Moves the root only when its place has changed, and only then invalidates the whole window, so a
// call with nothing changed costs no repaint.
void FitRoot(PaintManagerState* s) {
    if (!s->root) return;
    const RECT place = RootRect(s);
    const RECT old = s->root->GetPos();
    if (EqualRect(&old, &place)) return;
    s->root->SetPos(place);
    if (s->hwnd) InvalidateRect(s->hwnd, nullptr, FALSE);
}

// Unlike FitRoot, this sets every backdrop and the root to their places even when they already
// hold them, and invalidates nothing.
void PlaceRoot(PaintManagerState* s) {
    for (const Backdrop& backdrop : s->backdrops) backdrop.control->SetPos(backdrop.rc);
    if (s->root) s->root->SetPos(RootRect(s));
}

// Each visible backdrop is painted only over the part of rcPaint that it covers. Backdrops wholly
// outside the paint rectangle are skipped.
void PaintBackdrops(PaintManagerState* s, HDC hdc, const RECT& rcPaint) {
    for (const Backdrop& backdrop : s->backdrops) {
        RECT clip;
        if (backdrop.control->IsVisible() && IntersectRect(&clip, &rcPaint, &backdrop.rc))
            ControlImpl::Of(backdrop.control)->Paint(hdc, clip);
    }
}

// The backdrop controls belong to the state once added, so they are deleted here. Clearing the
// list afterwards leaves no deleted pointer behind.
void FreeBackdrops(PaintManagerState* s) {
    for (const Backdrop& backdrop : s->backdrops) delete backdrop.control;
    s->backdrops.clear();
}

// The rectangle is stored even when there is no root yet, so a root built later gets it through
// RootRect. Passing an empty rectangle returns to filling the client area.
void CPaintManagerUI::SetRootRect(const RECT& rc) {
    m_state->rootRect = rc;
    if (!m_state->root) return;
    m_state->root->SetPos(RootRect(m_state));
    SyncNativeWindows(m_state->root);
    if (m_state->hwnd) InvalidateRect(m_state->hwnd, nullptr, FALSE);
}

void CPaintManagerUI::AddBackdrop(CControlUI* control, const RECT& rc) {
    if (!control) return;
    // From here the state owns the control, and FreeBackdrops deletes it.
    ControlImpl::Of(control)->Attach(this, nullptr);
    m_state->backdrops.push_back({control, rc});
    control->SetPos(rc);
    if (m_state->hwnd) InvalidateRect(m_state->hwnd, &rc, FALSE);
}

void CPaintManagerUI::RemoveBackdrops() {
    // Each backdrop's rectangle is invalidated while it is still in the list, before FreeBackdrops
    // deletes the controls and clears the list.
    for (const Backdrop& backdrop : m_state->backdrops)
        if (m_state->hwnd) InvalidateRect(m_state->hwnd, &backdrop.rc, FALSE);
    FreeBackdrops(m_state);
}

void CPaintManagerUI::SetDpi(int dpi) { ApplyDpi(m_state, dpi); }

// The file name is appended to the resource path with no separator added, so the resource path
// must end in a slash. The skin's window size is thrown away.
CControlUI* CPaintManagerUI::BuildControls(const wchar_t* skinFile) {
    SkinWindowInfo ignored;
    return BuildSkin(std::wstring(GetResourcePath().GetData()) + (skinFile ? skinFile : L""), nullptr, ignored);
}

}  // namespace DuiLib
