// High contrast: the system's state, a replaceable query for it, and the system's colours.
#include "high_contrast.h"

#include "paint_manager_state.h"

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

void ApplySystemLook(PaintManagerState* s) {
    ReadHighContrast();
    if (!s->hwnd) return;
    PlaceRoot(s);  // the native boxes take the font of the new look
    RedrawWindow(s->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace DuiLib
