// High contrast: the system's state, a replaceable query for it, and the drawing of a
// control in the system's colours.
#include "high_contrast.h"

#include <algorithm>

#include "control_impl.h"
#include "control_text.h"
#include "paint_manager_state.h"
#include "render.h"

namespace DuiLib {

namespace {

bool SystemHighContrast() {
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof(hc);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

bool (*g_query)() = SystemHighContrast;
int g_state = -1;  // not read yet

void ReadHighContrast() { g_state = g_query() ? 1 : 0; }

}  // namespace

void CPaintManagerUI::SetHighContrastQuery(bool (*query)()) {
    g_query = query ? query : SystemHighContrast;
    g_state = -1;
}

bool HighContrastOn() {
    if (g_state < 0) ReadHighContrast();
    return g_state == 1;
}

DWORD SystemColour(int index) {
    const COLORREF c = GetSysColor(index);
    return 0xFF000000 | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

HBRUSH BackgroundBrush() {
    return HighContrastOn() ? GetSysColorBrush(COLOR_WINDOW) : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

void PaintHighContrastBody(HDC hdc, const ControlImpl& d, const RECT& body, HighContrastFace face) {
    const bool enabled = d.owner->IsEnabled();
    DWORD fill = 0, frame = 0;
    DWORD text = SystemColour(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    switch (face) {
    case HighContrastFace::kButton:
        fill = SystemColour(COLOR_BTNFACE);
        frame = SystemColour(COLOR_BTNTEXT);
        text = SystemColour(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        break;
    case HighContrastFace::kHighlight:
        fill = SystemColour(COLOR_HIGHLIGHT);
        frame = text = SystemColour(COLOR_HIGHLIGHTTEXT);
        break;
    case HighContrastFace::kPlain:
        // An opaque background still covers what lies beneath (the rest screen over the day).
        if ((d.bkColor >> 24) == 0xFF || !d.bkImage.empty()) fill = SystemColour(COLOR_WINDOW);
        if (d.borderColor && d.borderSize > 0) frame = SystemColour(COLOR_WINDOWTEXT);
        break;
    }
    if (fill) FillShape(hdc, body, fill, fill, 0);
    if (frame) StrokeShape(hdc, body, frame, std::max(1, d.Px(std::max(1, d.borderSize))), 0);
    PaintManagerState* state = PaintManagerState::Of(d.manager);
    if (!d.text.empty() && state) DrawControlText(hdc, state, d.TextStylePx(), d.fittedFont, body, d.text, text);
}

void ApplySystemLook(PaintManagerState* s) {
    ReadHighContrast();
    if (!s->hwnd) return;
    PlaceRoot(s);  // the native boxes take the font of the new look
    RedrawWindow(s->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace DuiLib
