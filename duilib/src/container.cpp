// CContainerUI and the layouts: children stacked on each other, or lined up vertically or
// horizontally.
#include <algorithm>
#include <cmath>

#include "control_impl.h"
#include "paint_manager_state.h"

namespace DuiLib {

namespace {

// Where a run of `size` starts between begin and end: 0 at the start, 1 centred, 2 at the end.
int Align(int begin, int end, int size, int align) {
    // Free space is halved when centred, with the odd pixel going to the end: begin 0, end 11,
    // size 4 and align 1 give free 7 and a start of 3. A run that doesn't fit starts at begin
    // whatever the alignment, so it overflows past the end.
    int free = end - begin - size;
    if (free <= 0 || align == 0) return begin;
    return align == 1 ? begin + free / 2 : begin + free;
}

// One implementation serves all three container kinds, and `arrangement` picks the layout in
// Place. It owns its children: the destructor deletes each one.
class ContainerImpl : public ControlImpl {
public:
    explicit ContainerImpl(Arrangement arrangement) : arrangement(arrangement) {}
    ~ContainerImpl() override {
        for (CControlUI* child : children) delete child;
    }

    void Add(CControlUI* control) {
        children.push_back(control);
        // The child takes this container's manager and this owner as parent; when the child is
        // itself a container, its Attach passes the manager on down its subtree.
        ControlImpl::Of(control)->Attach(manager, owner);
    }

    const std::vector<CControlUI*>* Children() const override { return &children; }

    void Attach(CPaintManagerUI* newManager, CControlUI* newParent) override {
        ControlImpl::Attach(newManager, newParent);
        // Only the manager changes down the tree; each child keeps this owner as its parent.
        for (CControlUI* child : children) ControlImpl::Of(child)->Attach(newManager, owner);
    }

    bool SetAttribute(const std::wstring& n, const wchar_t* value) override {
        if (n == L"inset") inset = ToEdges(value);
        else if (n == L"childpadding") childPadding = std::max(0, ToInt(value));
        else if (n == L"childalign") childAlign = ToAlign(value);
        else if (n == L"childvalign") childVAlign = ToAlign(value);
        else if (n == L"fit") fit = IsTrue(value);
        else return ControlImpl::SetAttribute(n, value);
        return true;
    }

    void Paint(HDC hdc, const RECT& rcPaint) override {
        RECT clip;
        // Children are painted with the clip narrowed to this container, so any part of a child
        // lying outside it is not drawn.
        if (!visible || !IntersectRect(&clip, &rcPaint, &pos)) return;
        ControlImpl::Paint(hdc, rcPaint);
        PaintManagerState* state = PaintManagerState::Of(manager);
        for (CControlUI* child : children) {
            // Once PaintStopsAt reports true for a child, that child and every later sibling are
            // left unpainted.
            if (PaintStopsAt(state, child)) return;
            if (child->IsVisible()) ControlImpl::Of(child)->Paint(hdc, clip);
        }
    }

    // Later children lie on top: they get the mouse first.
    CControlUI* HitTest(POINT pt) override {
        if (!visible || !PtInRect(&pos, pt)) return nullptr;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (CControlUI* hit = ControlImpl::Of(*it)->HitTest(pt)) return hit;
        // A point inside the container but on no child hits the container itself.
        return owner;
    }

    void Place(const RECT& rc) override {
        pos = rc;
        // The children's zoom is reset to the container's own before anything is placed, so a
        // fit-zoom from an earlier layout doesn't carry over when the children now fit.
        SetChildZoom(zoom);
        for (CControlUI* child : children) {
            const ControlImpl& c = *ControlImpl::Of(child);
            // Floating children are placed from their "pos" here and skipped by both layouts
            // below.
            if (c.isFloat) child->SetPos(FloatRect(c));
        }
        if (arrangement == Arrangement::kStacked) LayoutStacked();
        else LayoutLinear(arrangement == Arrangement::kVertical);
    }

private:
    // Sizes below are in device pixels: the skin's at the DPI and zoom of each control.
    RECT InnerRect() const {
        RECT rc = pos;
        rc.left += Px(inset.left);
        rc.top += Px(inset.top);
        // An inset larger than the control collapses the inner rectangle to zero width or height
        // instead of inverting it.
        rc.right = std::max(rc.left, rc.right - Px(inset.right));
        rc.bottom = std::max(rc.top, rc.bottom - Px(inset.bottom));
        return rc;
    }

    // A child and everything below it takes the zoom of the layout it lies in.
    void SetChildZoom(float childZoom) {
        for (CControlUI* child : children) ControlImpl::Of(child)->zoom = childZoom;
    }

    // "pos" relative to the container's corner; a fixed size wins over its right and bottom.
    RECT FloatRect(const ControlImpl& c) const {
        // At 144 DPI and zoom 1, with the container's left at 100, a float pos left of 10 and
        // right of 50 gives left 115 and right 175.
        RECT rc = {pos.left + c.Px(c.floatPos.left), pos.top + c.Px(c.floatPos.top),
                   pos.left + c.Px(c.floatPos.right), pos.top + c.Px(c.floatPos.bottom)};
        if (c.fixedWidth) rc.right = rc.left + c.FixedWidthPx();
        if (c.fixedHeight) rc.bottom = rc.top + c.FixedHeightPx();
        return rc;
    }

    // Every child fills the inner rectangle, less its padding; a fixed size is aligned in it.
    void LayoutStacked() {
        RECT inner = InnerRect();
        for (CControlUI* child : children) {
            const ControlImpl& c = *ControlImpl::Of(child);
            if (c.isFloat || !c.visible) continue;
            const Edges pad = c.PaddingPx();
            RECT rc = {inner.left + pad.left, inner.top + pad.top, inner.right - pad.right, inner.bottom - pad.bottom};
            if (c.fixedWidth) {
                // A fixed size is aligned within the whole inner rectangle, so on that axis the
                // child's padding is ignored.
                rc.left = Align(inner.left, inner.right, c.FixedWidthPx(), childAlign);
                rc.right = rc.left + c.FixedWidthPx();
            }
            if (c.fixedHeight) {
                rc.top = Align(inner.top, inner.bottom, c.FixedHeightPx(), childVAlign);
                rc.bottom = rc.top + c.FixedHeightPx();
            }
            child->SetPos(rc);
        }
    }

    // Children with a fixed size keep it; the others share what is left. Padding is the
    // outer margin of a child. With fit="true", children too large for the layout are
    // zoomed down together, the gaps between them included.
    void LayoutLinear(bool vertical) {
        RECT inner = InnerRect();
        int mainBegin = vertical ? inner.top : inner.left;
        int mainEnd = vertical ? inner.bottom : inner.right;
        int crossBegin = vertical ? inner.left : inner.top;
        int crossEnd = vertical ? inner.right : inner.bottom;

        int used = 0, stretchCount = 0, shown = 0, gap = 0;
        // Sets the children's zoom, then totals the main-axis space taken by fixed sizes, padding
        // and gaps and counts the stretching children. It runs once at the container's zoom and a
        // second time if fit must shrink them.
        auto measure = [&](float childZoom) {
            SetChildZoom(childZoom);
            // Px already applies the container's zoom, so the gap is scaled by the children's
            // ratio to it: childpadding 10 at 96 DPI, zoom 1 and child zoom 0.5 gives 5.
            gap = static_cast<int>(std::lround(Px(childPadding) * (childZoom / zoom)));
            used = stretchCount = shown = 0;
            for (CControlUI* child : children) {
                const ControlImpl& c = *ControlImpl::Of(child);
                if (!c.visible || c.isFloat) continue;
                ++shown;
                int fixed = vertical ? c.FixedHeightPx() : c.FixedWidthPx();
                const Edges pad = c.PaddingPx();
                used += vertical ? pad.top + pad.bottom : pad.left + pad.right;
                if (fixed > 0) used += fixed;
                else ++stretchCount;
            }
            if (shown > 1) used += gap * (shown - 1);
        };
        measure(zoom);
        if (fit && used > mainEnd - mainBegin && used > 0)
            measure(zoom * std::max(0.3f, static_cast<float>(mainEnd - mainBegin) / used));
        // Stretching children share what the fixed sizes leave, and get nothing when the space is
        // already overfilled.
        int remaining = std::max(0, (mainEnd - mainBegin) - used);
        // childalign is horizontal and childvalign vertical, whatever the direction of the layout.
        int mainAlign = vertical ? childVAlign : childAlign;
        int crossAlign = vertical ? childAlign : childVAlign;
        // Main-axis alignment only matters without stretching children, because those fill all the
        // remaining space.
        int cursor = stretchCount == 0 ? Align(mainBegin, mainEnd, used, mainAlign) : mainBegin;

        int stretchIndex = 0;
        for (CControlUI* child : children) {
            const ControlImpl& c = *ControlImpl::Of(child);
            if (c.isFloat || !c.visible) continue;
            int size = vertical ? c.FixedHeightPx() : c.FixedWidthPx();
            if (size <= 0) {
                ++stretchIndex;
                // The last stretching child takes the rounding remainder: 100 px over three gives
                // 33, 33 and 34.
                size = remaining / stretchCount;
                if (stretchIndex == stretchCount) size = remaining - size * (stretchCount - 1);
            }
            const Edges pad = c.PaddingPx();
            cursor += vertical ? pad.top : pad.left;
            int crossLo = crossBegin + (vertical ? pad.left : pad.top);
            int crossHi = crossEnd - (vertical ? pad.right : pad.bottom);
            int crossFixed = vertical ? c.FixedWidthPx() : c.FixedHeightPx();
            int crossSize = crossFixed > 0 ? crossFixed : std::max(0, crossHi - crossLo);
            // A stretching cross size fills the padded span, and a fixed one is aligned inside
            // that span.
            int crossPos = crossFixed > 0 ? Align(crossLo, crossHi, crossSize, crossAlign) : crossLo;
            RECT rc = vertical ? RECT{crossPos, cursor, crossPos + crossSize, cursor + size}
                               : RECT{cursor, crossPos, cursor + size, crossPos + crossSize};
            child->SetPos(rc);
            // The gap is added after every child; the one after the last child goes unused.
            cursor += size + (vertical ? pad.bottom : pad.right) + gap;
        }
    }

    const Arrangement arrangement;
    std::vector<CControlUI*> children;
    Edges inset;
    // Gap between neighbouring children in the linear layouts, in skin units; negative values are
    // clamped to 0.
    int childPadding = 0;
    int childAlign = 0;   // horizontal: 0 left, 1 centre, 2 right
    int childVAlign = 0;  // vertical: 0 top, 1 centre, 2 bottom
    bool fit = false;
};

// Assumes the control's implementation is a ContainerImpl; the static_cast does not check it.
ContainerImpl* ImplOf(const CContainerUI* container) {
    return static_cast<ContainerImpl*>(ControlImpl::Of(container));
}

}  // namespace

CContainerUI::CContainerUI() : CControlUI(new ContainerImpl(Arrangement::kStacked)) {}
CContainerUI::CContainerUI(ControlImpl* impl) : CControlUI(impl) {}
const wchar_t* CContainerUI::GetClass() const { return L"Container"; }

bool CContainerUI::Add(CControlUI* control) {
    if (!control) return false;
    // The container now owns the child and deletes it when the container itself is destroyed.
    ImplOf(this)->Add(control);
    return true;
}

int CContainerUI::GetCount() const { return static_cast<int>(ImplOf(this)->Children()->size()); }

CControlUI* CContainerUI::GetItemAt(int index) const {
    // An index out of range gives nullptr.
    if (index < 0 || index >= GetCount()) return nullptr;
    return (*ImplOf(this)->Children())[index];
}

CVerticalLayoutUI::CVerticalLayoutUI() : CContainerUI(new ContainerImpl(Arrangement::kVertical)) {}
const wchar_t* CVerticalLayoutUI::GetClass() const { return L"VerticalLayout"; }

CHorizontalLayoutUI::CHorizontalLayoutUI() : CContainerUI(new ContainerImpl(Arrangement::kHorizontal)) {}
const wchar_t* CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayout"; }

}  // namespace DuiLib
