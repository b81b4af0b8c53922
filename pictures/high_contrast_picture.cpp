// Shows the kid desktop in high contrast for the README's pictures
// (scripts/screenshot-high-contrast.sh):
//   high_contrast_picture.exe SECONDS_TO_RUN
// A Wine prefix cannot switch high contrast on (SPI_SETHIGHCONTRAST fails there), so this
// runs the product's DesktopFrame and skin (bin\skin) with the library told that it is on,
// in the colours of Windows' "High Contrast Black" theme, set for the run and put back at
// its end. The keyboard focus lies on the second browser button, to show its ring.
#include <windows.h>

#include <cwchar>

#include "desktop_frame.h"
#include "UIlib.h"

namespace {

bool HighContrastOn() { return true; }

// Windows' "High Contrast Black": white text on black, cyan selection, green grey text.
const int kElements[] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE,      COLOR_BTNTEXT,
                         COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_GRAYTEXT};
const COLORREF kHighContrastBlack[] = {RGB(0, 0, 0),       RGB(255, 255, 255), RGB(0, 0, 0),   RGB(255, 255, 255),
                                       RGB(26, 235, 255), RGB(0, 0, 0),       RGB(63, 242, 63)};
constexpr int kCount = sizeof(kElements) / sizeof(kElements[0]);

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    int secondsToRun = 6;
    swscanf(commandLine, L"%d", &secondsToRun);
    COLORREF saved[kCount];
    for (int i = 0; i < kCount; ++i) saved[i] = GetSysColor(kElements[i]);
    SetSysColors(kCount, kElements, kHighContrastBlack);

    DuiLib::CPaintManagerUI::SetHighContrastQuery(HighContrastOn);
    DuiLib::CPaintManagerUI::SetInstance(instance);
    const DuiLib::CStdString skin = DuiLib::CPaintManagerUI::GetInstancePath() + L"skin";
    DuiLib::CPaintManagerUI::SetResourcePath(skin.GetData());
    auto* frame = new a::DesktopFrame;
    const HWND window = frame->CreateWnd(nullptr, a::kWindowTitle, L"kid_float", DuiLib::kWindowDesktop);
    if (!window) {
        delete frame;
        SetSysColors(kCount, kElements, saved);
        return 1;
    }
    if (DuiLib::CControlUI* button = frame->FindControl(L"btnBrowserSys"); button && button->IsVisible())
        button->SetFocus();

    SetTimer(nullptr, 0, static_cast<UINT>(secondsToRun) * 1000, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && !msg.hwnd) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DestroyWindow(window);  // the library deletes the frame
    SetSysColors(kCount, kElements, saved);
    return 0;
}
