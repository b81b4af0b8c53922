// Repainting a control whose text alone changed (a ticking countdown) over a kept copy of
// what lies beneath it, instead of painting again the gradients, pictures and rounded
// shapes under it. The copy is taken by painting the tree up to the control; any other
// update drops it, so it never outlives what it shows.
#include "paint_manager_state.h"

#include "control_impl.h"
#include "high_contrast.h"
#include "image_cache.h"

namespace DuiLib {

namespace {

bool Overlap(const RECT& a, const RECT& b) {
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

// The control is in the tree, visible, and nothing painted after it covers any of it: then
// what lies beneath it and the control itself make up the whole of its rectangle.
bool PaintedLast(PaintManagerState* s, CControlUI* control) {
    const RECT rc = control->GetPos();
    bool found = false, covered = false;
    FindInTree(s->root, [&](CControlUI* c) {
        if (c == control) {
            found = true;
        } else if (found && !IsInside(c, control) && c->IsVisible() && Overlap(c->GetPos(), rc)) {
            covered = true;
        }
        return covered;
    });
    return found && !covered && control != s->root && control->IsVisible();
}

void DropUnderlay(TextRepaint& t) {
    t.kept = nullptr;
    t.beneath.Release();
    t.scratch.Release();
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

// What lies beneath the control: the window painted over `area` up to the control.
bool TakeUnderlay(PaintManagerState* s, HDC hdc, CControlUI* control, const RECT& area) {
    TextRepaint& t = s->textRepaint;
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (!MakePaintBuffer(t.beneath, hdc, width, height) || !MakePaintBuffer(t.scratch, hdc, width, height))
        return false;
    PaintInto(t.beneath, area, [&](HDC dc) {
        t.stopAt = control;
        t.stopped = false;
        PaintLayers(s, dc, area);
        t.stopAt = nullptr;
        t.stopped = false;
    });
    t.kept = control;
    t.keptRect = area;
    return true;
}

}  // namespace

void NoteUpdate(PaintManagerState* s, CControlUI* textOf) {
    if (!s) return;
    TextRepaint& t = s->textRepaint;
    if (!textOf || (t.pending && t.pending != textOf)) t.otherUpdate = true;
    else t.pending = textOf;
}

bool PaintStopsAt(PaintManagerState* s, CControlUI* child) {
    if (!s || !s->textRepaint.stopAt) return false;
    TextRepaint& t = s->textRepaint;
    if (child == t.stopAt) t.stopped = true;
    return t.stopped;
}

bool PaintTextChange(PaintManagerState* s, HDC hdc, const RECT& area) {
    TextRepaint& t = s->textRepaint;
    CControlUI* control = t.otherUpdate ? nullptr : t.pending;
    t.pending = nullptr;
    t.otherUpdate = false;
    const RECT rc = control ? control->GetPos() : RECT{};
    const bool textAlone = control && s->root && EqualRect(&area, &rc) && !IsRectEmpty(&area) &&
                           PaintedLast(s, control);
    if (!textAlone) {
        DropUnderlay(t);
        return false;
    }
    const bool kept = t.kept == control && EqualRect(&t.keptRect, &area) && t.beneath.dc;
    if (!kept && !TakeUnderlay(s, hdc, control, area)) {
        DropUnderlay(t);
        return false;
    }
    const int width = area.right - area.left, height = area.bottom - area.top;
    BitBlt(t.scratch.dc, 0, 0, width, height, t.beneath.dc, 0, 0, SRCCOPY);
    PaintInto(t.scratch, area, [&](HDC dc) { ControlImpl::Of(control)->Paint(dc, area); });
    BitBlt(hdc, area.left, area.top, width, height, t.scratch.dc, 0, 0, SRCCOPY);
    EndImagePaint(s);
    return true;
}

}  // namespace DuiLib
