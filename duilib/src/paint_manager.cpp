// CPaintManagerUI: the control tree of one window, from the skin's root to its end, and the
// look-up of its controls by name.
#include "paint_manager_state.h"

#include "accessible.h"
#include "control_impl.h"
#include "font_cache.h"
#include "image_cache.h"
#include "input.h"

namespace DuiLib {

CPaintManagerUI::CPaintManagerUI() : m_state(new PaintManagerState) {}

CPaintManagerUI::~CPaintManagerUI() {
    DisconnectAccessible(m_state);  // normally done as the window went
    DetachRoot(this);
    FreeBackdrops(m_state);
    FreeFonts(m_state);
    FreeImages(m_state);
    DestroyToolTip(m_state);
    delete m_state;
}

CControlUI* CPaintManagerUI::FindControl(const wchar_t* name) const {
    if (!name || !*name) return nullptr;
    return FindInTree(m_state->root, [name](CControlUI* c) { return ControlImpl::Of(c)->name == name; });
}

CControlUI* CPaintManagerUI::GetRoot() const { return m_state->root; }
HWND CPaintManagerUI::GetPaintWindow() const { return m_state->hwnd; }

void AttachRoot(CPaintManagerUI* manager, CControlUI* root) {
    PaintManagerState* s = PaintManagerState::Of(manager);
    s->root = root;
    if (!root) return;
    ControlImpl::Of(root)->Attach(manager, nullptr);
    root->SetPos(RootRect(s));
    SyncNativeWindows(root);
    if (s->hwnd) InvalidateRect(s->hwnd, nullptr, FALSE);
}

void DetachRoot(CPaintManagerUI* manager) {
    PaintManagerState* s = PaintManagerState::Of(manager);
    ForgetInput(s, nullptr);
    delete s->root;
    s->root = nullptr;
}

}  // namespace DuiLib
