// The floor of the idle countdown: the least a program that shows a full-screen window with
// a use countdown ticking once a second can do. Its label is the kid desktop's "lblUseTimer":
// the same size and place (182x72 at 96 DPI, 68 pixels from the right edge, 28 from the top,
// scaled to the screen's DPI), the same "mm:ss" text from 30:00 down, right-aligned in the
// same face, bold, 38 pixels high at 96 DPI. Each tick repaints the label's rectangle only.
//   bench_countdown_floor [TITLE]
// TITLE defaults to "BenchCountdownFloor".
#include <windows.h>

#include <cwchar>

namespace {

constexpr UINT_PTR kTickTimer = 1;
int g_secondsLeft = 30 * 60;
RECT g_label;
HFONT g_font;

int Scaled(int pixelsAt96, int dpi) { return MulDiv(pixelsAt96, dpi, 96); }

LRESULT CALLBACK FloorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_TIMER:
        if (wParam != kTickTimer) break;
        if (g_secondsLeft > 0) --g_secondsLeft;
        InvalidateRect(hwnd, &g_label, FALSE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        FillRect(hdc, &ps.rcPaint, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        wchar_t text[16];
        swprintf(text, 16, L"%02d:%02d", g_secondsLeft / 60, g_secondsLeft % 60);
        HGDIOBJ oldFont = SelectObject(hdc, g_font);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, RGB(0xFF, 0x70, 0x43));
        DrawTextW(hdc, text, -1, &g_label, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(hdc, oldFont);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR cmdLine, int) {
    wchar_t title[128] = L"BenchCountdownFloor";
    if (cmdLine && *cmdLine) swscanf(cmdLine, L"%127ls", title);

    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    g_label.right = width - Scaled(68, dpi);
    g_label.left = g_label.right - Scaled(182, dpi);
    g_label.top = Scaled(28, dpi);
    g_label.bottom = g_label.top + Scaled(72, dpi);
    g_font = CreateFontW(-Scaled(38, dpi), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                         DEFAULT_PITCH, L"Microsoft YaHei");

    WNDCLASSW wc = {};
    wc.lpfnWndProc = FloorProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = L"BenchCountdownFloorWnd";
    RegisterClassW(&wc);

    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, title, WS_POPUP | WS_VISIBLE,
                                0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN),
                                GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr, nullptr, instance,
                                nullptr);
    if (!hwnd) return 1;
    SetTimer(hwnd, kTickTimer, 1000, nullptr);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DeleteObject(g_font);
    return 0;
}
