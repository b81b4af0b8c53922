// The floor of the benchmarks: the least a program that shows a full-screen window with
// one text can do.
//   bench_floor [TITLE [--dlls] [--gdiplus]]
// TITLE defaults to "BenchFloor". The options add, before the window, what the kid desktop
// brings along, to see what each costs: --dlls loads the system DLLs that Tamsel.exe and
// DuiLib.dll import, which a plain start has when its window shows (crypt32.dll, gdiplus.dll
// and comctl32.dll come on first use: a publisher check, the first paint, the first
// tooltip); --gdiplus also loads and starts GDI+, as the first paint does.
#include <windows.h>

#include <cwchar>
#include <initializer_list>

namespace {

LRESULT CALLBACK FloorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        DrawTextW(hdc, L"Floor", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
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

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
