// The control tree as a whole: walking it, and what a change of one control does to the
// others (relayout, repaint, the native windows' visibility).
#include "control_tree.h"

#include <map>

#include "control_impl.h"

namespace DuiLib {

namespace {

void ForEachControl(CControlUI* root, const std::function<void(CControlUI*)>& visit) {
    FindInTree(root, [&](CControlUI* c) {
        visit(c);
        return false;
    });
}

}  // namespace

bool RectEmpty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

void InvalidateArea(CPaintManagerUI* manager, const RECT& rc) {
    if (!manager || !manager->GetPaintWindow() || RectEmpty(rc)) return;
    InvalidateRect(manager->GetPaintWindow(), &rc, FALSE);
}

CControlUI* FindInTree(CControlUI* root, const std::function<bool(CControlUI*)>& match) {
    if (!root) return nullptr;
    if (match(root)) return root;
    if (const std::vector<CControlUI*>* children = ControlImpl::Of(root)->Children())
        for (CControlUI* child : *children)
            if (CControlUI* found = FindInTree(child, match)) return found;
    return nullptr;
}

bool IsInside(const CControlUI* control, const CControlUI* ancestor) {
    for (const CControlUI* c = control; c; c = c->GetParent())
        if (c == ancestor) return true;
    return false;
}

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
    ForEachControl(scope, [&](CControlUI* c) { before[c] = {c->GetPos(), c->IsVisible()}; });
    scope->SetPos(scope->GetPos());
    ForEachControl(scope, [&](CControlUI* c) {
        const Before& old = before[c];
        RECT now = c->GetPos();
        bool visible = c->IsVisible();
        if (c != changed && visible == old.visible && EqualRect(&now, &old.pos)) return;
        if (old.visible) InvalidateArea(manager, old.pos);
        if (visible) InvalidateArea(manager, now);
    });
    if (!changed->GetParent()) InvalidateArea(manager, before[changed].pos);
    SyncNativeWindows(scope);
}

void SyncNativeWindows(CControlUI* root) {
    ForEachControl(root, [](CControlUI* c) { ControlImpl::Of(c)->SyncNativeWindow(); });
}

}  // namespace DuiLib
