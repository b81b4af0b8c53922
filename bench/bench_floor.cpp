// The floor of the benchmarks: the least a program that shows a full-screen window with
// one text can do.
//   bench_floor [TITLE [--dlls] [--gdiplus] [--countdown] [--picture]]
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
// --picture paints a full-screen picture of its own instead of the text: the least a
// program that fills every pixel of the screen with a picture can do. Its first paint makes
// the picture once in memory (a vertical gradient, one colour a row, in the kid desktop's
// sky colours) and hands the whole client area to the system in one blit; later paints
// blit the part asked for.
#include <windows.h>

#include <cwchar>
#include <initializer_list>

namespace {

bool g_picture = false;
HDC g_pictureDc = nullptr;  // the picture, made at the first paint

// One colour a row, from the sky's top colour to its bottom one.
HDC MakePicture(HDC hdc, int width, int height) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = dib ? CreateCompatibleDC(hdc) : nullptr;
    if (!dc) return nullptr;
    SelectObject(dc, dib);
    const int top[3] = {0x63, 0xBD, 0xF2}, bottom[3] = {0xE6, 0xF7, 0xFF};
    DWORD* pixel = static_cast<DWORD*>(bits);
    for (int y = 0; y < height; ++y) {
        DWORD c = 0;
        for (int i = 0; i < 3; ++i)
            c = c << 8 | DWORD(top[i] + (bottom[i] - top[i]) * y / (height > 1 ? height - 1 : 1));
        for (int x = 0; x < width; ++x) *pixel++ = c;
    }
    return dc;
}

void PaintPicture(HWND hwnd, HDC hdc, const RECT& area) {
    if (!g_pictureDc) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        g_pictureDc = MakePicture(hdc, rc.right, rc.bottom);
        if (!g_pictureDc) return;
    }
    BitBlt(hdc, area.left, area.top, area.right - area.left, area.bottom - area.top, g_pictureDc,
           area.left, area.top, SRCCOPY);
}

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
        if (g_picture) {
            PaintPicture(hwnd, hdc, ps.rcPaint);
        } else if (g_countdown.font) {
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
    g_picture = cmdLine && wcsstr(cmdLine, L"--picture");

    WNDCLASSW wc = {};
    wc.lpfnWndProc = FloorProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    // A picture covers the whole client area: nothing to erase first.
    wc.hbrBackground = g_picture ? nullptr : reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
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
