// The floor of the benchmarks: the least a program that shows a full-screen window with
// one text can do.
//   bench_floor [TITLE [--dlls] [--gdiplus] [--countdown]]
// TITLE defaults to "BenchFloor". The options add, before the window, what the kid desktop
// brings along, to see what each costs: --dlls loads the system DLLs that Tamsel.exe and
// DuiLib.dll import, which a plain start has when its window shows (crypt32.dll, gdiplus.dll
// and comctl32.dll come on first use: a publisher check, the first paint, the first
// tooltip); --gdiplus also loads and starts GDI+, as the first paint does.
// --countdown makes the text the kid desktop's use countdown, ticking once a second: the
// label "lblUseTimer" of the same size and place (182x72 at 96 DPI, 68 pixels from the right
// edge, 28 from the top, scaled to the screen's DPI) and the same "mm:ss" text from 30:00
// down, right-aligned 4 pixels in from its edge in the same face, bold, 38 pixels high at 96
// DPI. Each tick repaints the label's rectangle only.
#include <windows.h>

#include <cwchar>
#include <initializer_list>

namespace {

constexpr UINT_PTR kTickTimer = 1;

// The ticking countdown of --countdown; no font without it.
struct Countdown {
    HFONT font = nullptr;
    RECT label{};
    RECT text{};  // the label less its text padding
    int secondsLeft = 30 * 60;
};
Countdown g_countdown;

int Scaled(int pixelsAt96, int dpi) { return MulDiv(pixelsAt96, dpi, 96); }

void StartCountdown(HWND hwnd) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    RECT& label = g_countdown.label;
    label.right = GetSystemMetrics(SM_CXSCREEN) - Scaled(68, dpi);
    label.left = label.right - Scaled(182, dpi);
    label.top = Scaled(28, dpi);
    label.bottom = label.top + Scaled(72, dpi);
    g_countdown.text = label;
    g_countdown.text.right -= Scaled(4, dpi);
    g_countdown.font = CreateFontW(-Scaled(38, dpi), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Microsoft YaHei");
    SetTimer(hwnd, kTickTimer, 1000, nullptr);
}

void PaintCountdown(HDC hdc) {
    wchar_t text[16];
    swprintf(text, 16, L"%02d:%02d", g_countdown.secondsLeft / 60, g_countdown.secondsLeft % 60);
    HGDIOBJ oldFont = SelectObject(hdc, g_countdown.font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0xFF, 0x70, 0x43));
    DrawTextW(hdc, text, -1, &g_countdown.text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, oldFont);
}

LRESULT CALLBACK FloorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_TIMER:
        if (wParam != kTickTimer) break;
        if (g_countdown.secondsLeft > 0) --g_countdown.secondsLeft;
        InvalidateRect(hwnd, &g_countdown.label, TRUE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (g_countdown.font) {
            PaintCountdown(hdc);
        } else {
            RECT rc;
            GetClientRect(hwnd, &rc);
            DrawTextW(hdc, L"Floor", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void LoadKidDesktopDlls() {
    for (const wchar_t* dll : {L"ole32.dll", L"shell32.dll", L"shlwapi.dll", L"gdi32.dll"})
        LoadLibraryW(dll);
}

// GdiplusStartup through GetProcAddress, so that the plain floor does not import GDI+.
struct GdiplusInput {
    UINT32 version = 1;
    void* debugEventCallback = nullptr;
    BOOL suppressBackgroundThread = FALSE;
    BOOL suppressExternalCodecs = FALSE;
};
using GdiplusStartupFn = int(WINAPI*)(ULONG_PTR*, const GdiplusInput*, void*);

void StartGdiplus() {
    HMODULE gdiplus = LoadLibraryW(L"gdiplus.dll");
    auto startup = gdiplus ? reinterpret_cast<GdiplusStartupFn>(
                                 reinterpret_cast<void*>(GetProcAddress(gdiplus, "GdiplusStartup")))
                           : nullptr;
    if (!startup) return;
    ULONG_PTR token = 0;
    GdiplusInput input;
    startup(&token, &input, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR cmdLine, int) {
    wchar_t title[128] = L"BenchFloor";
    if (cmdLine && *cmdLine && *cmdLine != L'-') swscanf(cmdLine, L"%127ls", title);
    if (cmdLine && (wcsstr(cmdLine, L"--dlls") || wcsstr(cmdLine, L"--gdiplus"))) LoadKidDesktopDlls();
    if (cmdLine && wcsstr(cmdLine, L"--gdiplus")) StartGdiplus();

    WNDCLASSW wc = {};
    wc.lpfnWndProc = FloorProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"BenchFloorWnd";
    RegisterClassW(&wc);

    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, title, WS_POPUP | WS_VISIBLE,
                                0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN),
                                GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr, nullptr, instance,
                                nullptr);
    if (!hwnd) return 1;
    if (cmdLine && wcsstr(cmdLine, L"--countdown")) StartCountdown(hwnd);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (g_countdown.font) DeleteObject(g_countdown.font);
    return 0;
}
