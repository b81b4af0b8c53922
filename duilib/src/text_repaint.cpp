// Repainting controls whose text alone changed (a ticking countdown, and its copy on every
// other monitor) over kept copies of what lies beneath each of them, instead of painting
// again the gradients, pictures and rounded shapes under them. Each control keeps its own
// copy and is painted in its own rectangle, only where the update reaches it (a label
// invalidates only the span of its text that changed), so two labels far apart cost two
// small rectangles, not the scene between them. A copy is taken by painting the window up to the
// control; any other update drops them all, so none outlives what it shows.
#include "paint_manager_state.h"

#include <algorithm>

#include "control_impl.h"
#include "image_cache.h"

namespace DuiLib {

namespace {

bool Overlap(const RECT& a, const RECT& b) {
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

// Every control in the order the window paints them: the backdrops, then the root's tree.
// Stops where `visit` returns true.
void InPaintOrder(PaintManagerState* s, const std::function<bool(CControlUI*)>& visit) {
    for (const Backdrop& backdrop : s->backdrops)
        if (FindInTree(backdrop.control, visit)) return;
    FindInTree(s->root, visit);
}

// The control is in the window, visible, inside a tree (the paint stops before a tree's
// child, never before a tree's top), and nothing painted after it covers any of it: then
// what lies beneath it and the control itself make up the whole of its rectangle. Asks
// nothing of a control no longer in the window.
bool PaintedLast(PaintManagerState* s, CControlUI* control) {
    bool found = false, covered = false;
    RECT rc{};
    InPaintOrder(s, [&](CControlUI* c) {
        if (c == control) {
            found = true;
            rc = c->GetPos();
        } else if (found && !IsInside(c, control) && c->IsVisible() && Overlap(c->GetPos(), rc)) {
            covered = true;
        }
        return covered;
    });
    return found && !covered && control->GetParent() && control->IsVisible() && !IsRectEmpty(&rc);
}

// Paints into `buffer`, whose top left is the area's, with the area's client coordinates.
template <typename Fn>
void PaintInto(PaintBuffer& buffer, const RECT& area, Fn&& paint) {
    HRGN clip = CreateRectRgn(0, 0, area.right - area.left, area.bottom - area.top);
    SelectClipRgn(buffer.dc, clip);
    DeleteObject(clip);
    SetViewportOrgEx(buffer.dc, -area.left, -area.top, nullptr);
    paint(buffer.dc);
    SetViewportOrgEx(buffer.dc, 0, 0, nullptr);
    SelectClipRgn(buffer.dc, nullptr);
}

// What lies beneath the control: the window painted over its rectangle up to the control.
bool TakeUnderlay(PaintManagerState* s, HDC hdc, KeptUnderlay& kept) {
    const RECT& area = kept.rect;
    if (!MakePaintBuffer(kept.beneath, hdc, area.right - area.left, area.bottom - area.top)) return false;
    TextRepaint& t = s->textRepaint;
    PaintInto(kept.beneath, area, [&](HDC dc) {
        t.stopAt = kept.control;
        t.stopped = false;
        PaintLayers(s, dc, area);
        t.stopAt = nullptr;
        t.stopped = false;
    });
    return true;
}

// The kept underlay of `control` at its rectangle, taken now when there is none.
KeptUnderlay* UnderlayOf(PaintManagerState* s, HDC hdc, CControlUI* control) {
    TextRepaint& t = s->textRepaint;
    const RECT rc = control->GetPos();
    for (KeptUnderlay& kept : t.kept)
        if (kept.control == control && EqualRect(&kept.rect, &rc) && kept.beneath.dc) return &kept;
    t.kept.remove_if([control](const KeptUnderlay& kept) { return kept.control == control; });
    KeptUnderlay& kept = t.kept.emplace_back();
    kept.control = control;
    kept.rect = rc;
    if (TakeUnderlay(s, hdc, kept)) return &kept;
    t.kept.pop_back();
    return nullptr;
}

bool DropUnderlays(TextRepaint& t) {
    t.kept.clear();
    t.scratch.Release();
    return false;
}

// Whether the whole update lies in the rectangles of the controls whose text changed.
bool UpdateWithin(HRGN update, const std::vector<CControlUI*>& controls) {
    HRGN rest = CreateRectRgn(0, 0, 0, 0);
    if (!rest || CombineRgn(rest, update, nullptr, RGN_COPY) == ERROR) {
        if (rest) DeleteObject(rest);
        return false;
    }
    int kind = SIMPLEREGION;
    for (CControlUI* control : controls) {
        const RECT rc = control->GetPos();
        HRGN part = CreateRectRgnIndirect(&rc);
        kind = part ? CombineRgn(rest, rest, part, RGN_DIFF) : ERROR;
        if (part) DeleteObject(part);
        if (kind == ERROR) break;
    }
    DeleteObject(rest);
    return kind == NULLREGION;
}

// The bounding box of the update where it meets `rc`; false when it does not.
bool UpdateBox(HRGN update, const RECT& rc, RECT& box) {
    HRGN part = CreateRectRgnIndirect(&rc);
    if (!part) {
        box = rc;
        return true;
    }
    const int kind = CombineRgn(part, part, update, RGN_AND);
    if (kind == ERROR) box = rc;
    else GetRgnBox(part, &box);
    DeleteObject(part);
    return kind != NULLREGION;
}

}  // namespace

void NoteUpdate(PaintManagerState* s, CControlUI* textOf) {
    if (!s) return;
    TextRepaint& t = s->textRepaint;
    if (!textOf) t.otherUpdate = true;
    else if (std::find(t.pending.begin(), t.pending.end(), textOf) == t.pending.end()) t.pending.push_back(textOf);
}

bool PaintStopsAt(PaintManagerState* s, CControlUI* child) {
    if (!s || !s->textRepaint.stopAt) return false;
    TextRepaint& t = s->textRepaint;
    if (child == t.stopAt) t.stopped = true;
    return t.stopped;
}

bool PaintTextChange(PaintManagerState* s, HDC hdc, HRGN update) {
    TextRepaint& t = s->textRepaint;
    std::vector<CControlUI*> controls;
    if (!t.otherUpdate) controls.swap(t.pending);
    t.pending.clear();
    t.otherUpdate = false;
    bool textAlone = s->root && update && !controls.empty();
    for (CControlUI* control : controls) textAlone = textAlone && PaintedLast(s, control);
    textAlone = textAlone && UpdateWithin(update, controls);
    if (!textAlone) return DropUnderlays(t);
    // The underlays of controls left out of this paint would only wait for an update that
    // drops them.
    t.kept.remove_if([&](const KeptUnderlay& kept) {
        return std::find(controls.begin(), controls.end(), kept.control) == controls.end();
    });
    std::vector<KeptUnderlay*> underlays;
    for (CControlUI* control : controls) {
        KeptUnderlay* kept = UnderlayOf(s, hdc, control);
        if (!kept) return DropUnderlays(t);
        underlays.push_back(kept);
    }
    // Each control, where the update reaches it (a countdown's changed digits), over a copy of
    // its underlay off screen, then that part to the screen in one piece: a ticking label
    // never flickers.
    for (KeptUnderlay* kept : underlays) {
        RECT area;
        if (!UpdateBox(update, kept->rect, area)) continue;
        const int width = area.right - area.left, height = area.bottom - area.top;
        if ((t.scratch.width < width || t.scratch.rows < height) &&
            !MakePaintBuffer(t.scratch, hdc, std::max(width, t.scratch.width), std::max(height, t.scratch.rows)))
            return DropUnderlays(t);
        BitBlt(t.scratch.dc, 0, 0, width, height, kept->beneath.dc, area.left - kept->rect.left,
               area.top - kept->rect.top, SRCCOPY);
        PaintInto(t.scratch, area, [&](HDC dc) { ControlImpl::Of(kept->control)->Paint(dc, area); });
        BitBlt(hdc, area.left, area.top, width, height, t.scratch.dc, 0, 0, SRCCOPY);
    }
    EndImagePaint(s);
    return true;
}

}  // namespace DuiLib
