// CButtonUI: a label that the mouse, Enter and Space click; it looks hot under the mouse,
// sinks while pushed and shows a ring while it has the keyboard focus.
#include "control_impl.h"
#include "high_contrast.h"
#include "paint_manager_state.h"
#include "render.h"

namespace DuiLib {

namespace {

class ButtonImpl : public ControlImpl {
public:
    ButtonImpl() { align = DT_CENTER; }

    bool IsFocusable() const override { return true; }
    bool IsClickable() const override { return true; }

    // Mouse and keyboard clicks both come here.
    bool Activate() override {
        if (!owner->IsVisible() || !owner->IsEnabled()) return false;
        SendNotify(owner, kNotifyClick);
        return true;
    }

    void ShowInputState(bool isHot, bool isPushed) override {
        if (hot == isHot && pushed == isPushed) return;
        hot = isHot;
        pushed = isPushed;
        Invalidate();
    }

    bool SetAttribute(const std::wstring& n, const wchar_t* value) override {
        static const std::pair<const wchar_t*, DWORD ButtonImpl::*> kColours[] = {
            {L"hotbkcolor", &ButtonImpl::hotBkColor},
            {L"hotbkcolor2", &ButtonImpl::hotBkColor2},
            {L"pushedbkcolor", &ButtonImpl::pushedBkColor},
            {L"pushedbkcolor2", &ButtonImpl::pushedBkColor2},
            {L"hottextcolor", &ButtonImpl::hotTextColor}};
        for (const auto& a : kColours)
            if (n == a.first) return (this->*a.second = ParseColor(value), true);
        return ControlImpl::SetAttribute(n, value);
    }

    void Paint(HDC hdc, const RECT& rcPaint) override {
        RECT clip;
        if (!IntersectRect(&clip, &rcPaint, &pos)) return;
        const bool enabled = owner->IsEnabled();
        const bool isPushed = enabled && pushed, isHot = enabled && (hot || pushed);
        DWORD top = bkColor, bottom = bkColor2;
        if (isPushed && pushedBkColor) {
            top = pushedBkColor;
            bottom = pushedBkColor2;
        } else if (isHot && hotBkColor) {
            top = hotBkColor;
            bottom = hotBkColor2;
        }
        // Skins without their own hot or pushed colours still get a visible reaction.
        DWORD overlay = 0;
        if (isPushed && !pushedBkColor) overlay = 0x26000000;
        else if (enabled && hot && !pushed && !hotBkColor) overlay = 0x40FFFFFF;
        RECT body = pos;
        if (isPushed) OffsetRect(&body, 0, Px(2));  // pressed buttons sink a little
        DWORD color = !enabled ? disabledTextColor : (isHot && hotTextColor) ? hotTextColor : textColor;
        const bool highContrast = HighContrastOn();
        if (highContrast)
            PaintHighContrastBody(hdc, body, isHot ? HighContrastFace::kHighlight : HighContrastFace::kButton);
        else
            PaintBody(hdc, body, top, bottom, overlay, color);
        if (owner->IsFocused()) {
            RECT ring = pos;
            // In high contrast the ring lies inside the button's frame, apart from it.
            const int frame = highContrast ? std::max(1, Px(std::max(1, borderSize))) : 0;
            const int inset = Px(2) + frame, corner = highContrast ? 0 : Px(round);
            InflateRect(&ring, -inset, -inset);
            const DWORD ringColor =
                highContrast ? SystemColour(isHot ? COLOR_HIGHLIGHTTEXT : COLOR_HIGHLIGHT) : focusBorderColor;
            StrokeShape(hdc, ring, ringColor, std::max(1, Px(3)), corner > inset ? corner - inset : 0);
        }
    }

private:
    bool hot = false, pushed = false;
    DWORD hotBkColor = 0, hotBkColor2 = 0, pushedBkColor = 0, pushedBkColor2 = 0;
    DWORD hotTextColor = 0;
};

}  // namespace

CButtonUI::CButtonUI() : CLabelUI(new ButtonImpl) {}
const wchar_t* CButtonUI::GetClass() const { return L"Button"; }

}  // namespace DuiLib
