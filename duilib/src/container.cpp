// CContainerUI and the layouts: children stacked on each other, or lined up vertically or
// horizontally.
#include <algorithm>

#include "control_impl.h"

namespace DuiLib {

namespace {

// Where a run of `size` starts between begin and end: 0 at the start, 1 centred, 2 at the end.
int Align(int begin, int end, int size, int align) {
    int free = end - begin - size;
    if (free <= 0 || align == 0) return begin;
    return align == 1 ? begin + free / 2 : begin + free;
}

class ContainerImpl : public ControlImpl {
public:
    explicit ContainerImpl(Arrangement arrangement) : arrangement(arrangement) {}
    ~ContainerImpl() override {
        for (CControlUI* child : children) delete child;
    }

    void Add(CControlUI* control) {
        children.push_back(control);
        ControlImpl::Of(control)->Attach(manager, owner);
    }

    const std::vector<CControlUI*>* Children() const override { return &children; }

    void Attach(CPaintManagerUI* newManager, CControlUI* newParent) override {
        ControlImpl::Attach(newManager, newParent);
        for (CControlUI* child : children) ControlImpl::Of(child)->Attach(newManager, owner);
    }

    bool SetAttribute(const std::wstring& n, const wchar_t* value) override {
        if (n == L"inset") inset = ToEdges(value);
        else if (n == L"childpadding") childPadding = std::max(0, ToInt(value));
        else if (n == L"childalign") childAlign = ToAlign(value);
        else if (n == L"childvalign") childVAlign = ToAlign(value);
        else return ControlImpl::SetAttribute(n, value);
        return true;
    }

    void Paint(HDC hdc, const RECT& rcPaint) override {
        RECT clip;
        if (!visible || !IntersectRect(&clip, &rcPaint, &pos)) return;
        ControlImpl::Paint(hdc, rcPaint);
        for (CControlUI* child : children)
            if (child->IsVisible()) ControlImpl::Of(child)->Paint(hdc, clip);
    }

    // Later children lie on top: they get the mouse first.
    CControlUI* HitTest(POINT pt) override {
        if (!visible || !PtInRect(&pos, pt)) return nullptr;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (CControlUI* hit = ControlImpl::Of(*it)->HitTest(pt)) return hit;
        return owner;
    }

    void Place(const RECT& rc) override {
        pos = rc;
        for (CControlUI* child : children) {
            const ControlImpl& c = *ControlImpl::Of(child);
            if (c.isFloat) child->SetPos(FloatRect(c));
        }
        if (arrangement == Arrangement::kStacked) LayoutStacked();
        else LayoutLinear(arrangement == Arrangement::kVertical);
    }

private:
    RECT InnerRect() const {
        RECT rc = pos;
        rc.left += inset.left;
        rc.top += inset.top;
        rc.right = std::max(rc.left, rc.right - inset.right);
        rc.bottom = std::max(rc.top, rc.bottom - inset.bottom);
        return rc;
    }

    // "pos" relative to the container's corner; a fixed size wins over its right and bottom.
    RECT FloatRect(const ControlImpl& c) const {
        RECT rc = {pos.left + c.floatPos.left, pos.top + c.floatPos.top, pos.left + c.floatPos.right,
                   pos.top + c.floatPos.bottom};
        if (c.fixedWidth) rc.right = rc.left + c.fixedWidth;
        if (c.fixedHeight) rc.bottom = rc.top + c.fixedHeight;
        return rc;
    }

    // Every child fills the inner rectangle, less its padding; a fixed size is aligned in it.
    void LayoutStacked() {
        RECT inner = InnerRect();
        for (CControlUI* child : children) {
            const ControlImpl& c = *ControlImpl::Of(child);
            if (c.isFloat || !c.visible) continue;
            RECT rc = {inner.left + c.padding.left, inner.top + c.padding.top, inner.right - c.padding.right,
                       inner.bottom - c.padding.bottom};
            if (c.fixedWidth) {
                rc.left = Align(inner.left, inner.right, c.fixedWidth, childAlign);
                rc.right = rc.left + c.fixedWidth;
            }
            if (c.fixedHeight) {
                rc.top = Align(inner.top, inner.bottom, c.fixedHeight, childVAlign);
                rc.bottom = rc.top + c.fixedHeight;
            }
            child->SetPos(rc);
        }
    }

    // Children with a fixed size keep it; the others share what is left. Padding is the
    // outer margin of a child.
    void LayoutLinear(bool vertical) {
        RECT inner = InnerRect();
        int mainBegin = vertical ? inner.top : inner.left;
        int mainEnd = vertical ? inner.bottom : inner.right;
        int crossBegin = vertical ? inner.left : inner.top;
        int crossEnd = vertical ? inner.right : inner.bottom;

        int used = 0, stretchCount = 0, shown = 0;
        for (CControlUI* child : children) {
            const ControlImpl& c = *ControlImpl::Of(child);
            if (!c.visible || c.isFloat) continue;
            ++shown;
            int fixed = vertical ? c.fixedHeight : c.fixedWidth;
            used += vertical ? c.padding.top + c.padding.bottom : c.padding.left + c.padding.right;
            if (fixed > 0) used += fixed;
            else ++stretchCount;
        }
        if (shown > 1) used += childPadding * (shown - 1);
        int remaining = std::max(0, (mainEnd - mainBegin) - used);
        // childalign is horizontal and childvalign vertical, whatever the direction of the layout.
        int mainAlign = vertical ? childVAlign : childAlign;
        int crossAlign = vertical ? childAlign : childVAlign;
        int cursor = stretchCount == 0 ? Align(mainBegin, mainEnd, used, mainAlign) : mainBegin;

        int stretchIndex = 0;
        for (CControlUI* child : children) {
            const ControlImpl& c = *ControlImpl::Of(child);
            if (c.isFloat || !c.visible) continue;
            int size = vertical ? c.fixedHeight : c.fixedWidth;
            if (size <= 0) {
                ++stretchIndex;
                size = remaining / stretchCount;
                if (stretchIndex == stretchCount) size = remaining - size * (stretchCount - 1);
            }
            cursor += vertical ? c.padding.top : c.padding.left;
            int crossLo = crossBegin + (vertical ? c.padding.left : c.padding.top);
            int crossHi = crossEnd - (vertical ? c.padding.right : c.padding.bottom);
            int crossFixed = vertical ? c.fixedWidth : c.fixedHeight;
            int crossSize = crossFixed > 0 ? crossFixed : std::max(0, crossHi - crossLo);
            int crossPos = crossFixed > 0 ? Align(crossLo, crossHi, crossSize, crossAlign) : crossLo;
            RECT rc = vertical ? RECT{crossPos, cursor, crossPos + crossSize, cursor + size}
                               : RECT{cursor, crossPos, cursor + size, crossPos + crossSize};
            child->SetPos(rc);
            cursor += size + (vertical ? c.padding.bottom : c.padding.right) + childPadding;
        }
    }

    const Arrangement arrangement;
    std::vector<CControlUI*> children;
    Edges inset;
    int childPadding = 0;
    int childAlign = 0;   // horizontal: 0 left, 1 centre, 2 right
    int childVAlign = 0;  // vertical: 0 top, 1 centre, 2 bottom
};

ContainerImpl* ImplOf(const CContainerUI* container) {
    return static_cast<ContainerImpl*>(ControlImpl::Of(container));
}

}  // namespace

CContainerUI::CContainerUI() : CControlUI(new ContainerImpl(Arrangement::kStacked)) {}
CContainerUI::CContainerUI(ControlImpl* impl) : CControlUI(impl) {}
const wchar_t* CContainerUI::GetClass() const { return L"Container"; }

bool CContainerUI::Add(CControlUI* control) {
    if (!control) return false;
    ImplOf(this)->Add(control);
    return true;
}

int CContainerUI::GetCount() const { return static_cast<int>(ImplOf(this)->Children()->size()); }

CControlUI* CContainerUI::GetItemAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return (*ImplOf(this)->Children())[index];
}

CVerticalLayoutUI::CVerticalLayoutUI() : CContainerUI(new ContainerImpl(Arrangement::kVertical)) {}
const wchar_t* CVerticalLayoutUI::GetClass() const { return L"VerticalLayout"; }

CHorizontalLayoutUI::CHorizontalLayoutUI() : CContainerUI(new ContainerImpl(Arrangement::kHorizontal)) {}
const wchar_t* CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayout"; }

}  // namespace DuiLib
