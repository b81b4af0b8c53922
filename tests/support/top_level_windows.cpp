// Top-level windows that tests meet or make on the machine.
#include "top_level_windows.h"

#include <commctrl.h>

#include "test_support.h"

namespace testing_support {

HWND WaitForTaskbar(DWORD timeoutMs) {
    HWND taskbar = nullptr;
    // The assignment inside the lambda keeps the last lookup, so the result is null when the
    // deadline passed.
    WaitUntil([&] { return (taskbar = FindWindowW(L"Shell_TrayWnd", nullptr)) != nullptr; }, timeoutMs);
    return taskbar;
}

HWND ShownTaskbar(DWORD timeoutMs) {
    HWND taskbar = WaitForTaskbar(timeoutMs);
    if (taskbar) ShowWindow(taskbar, SW_SHOW);
    return taskbar;
}

bool TakeForeground(HWND window, HWND focus, DWORD timeoutMs) {
    if (!focus) focus = window;
    // GetFocus and SetFocus see only this thread's windows.
    const bool ours = GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
    return WaitUntil(
        [&] {
            // Done only when the window is in front and, for this thread's window, focus is on the
            // chosen window; otherwise both requests are repeated on every poll.
            if (GetForegroundWindow() == window && (!ours || GetFocus() == focus)) return true;
            SetForegroundWindow(window);
            if (ours) SetFocus(focus);
            return false;
        },
        timeoutMs);
}

HWND IconView() {
    HWND progman = FindWindowW(L"Progman", nullptr);
    // Each step runs only when the one above it was found, so a missing link yields null.
    HWND defView = progman ? FindWindowExW(progman, nullptr, L"SHELLDLL_DefView", nullptr) : nullptr;
    return defView ? FindWindowExW(defView, nullptr, L"SysListView32", nullptr) : nullptr;
}

bool IsShown(HWND window) { return window && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

void SetShown(HWND window, bool shown) {
    // SW_SHOWNA shows the window without activating it, so showing it does not take the foreground
    // from the test.
    if (window) ShowWindow(window, shown ? SW_SHOWNA : SW_HIDE);
}

HWND CreateProgramWindow(const wchar_t* className, const wchar_t* title, DWORD exStyle, DWORD style,
                         const RECT& rc, WNDPROC proc) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW existing = {};
    // The class is registered only on first use; on later calls with the same class name, proc is
    // ignored and the first procedure stays.
    if (!GetClassInfoW(instance, className, &existing)) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = proc;
        wc.hInstance = instance;
        wc.lpszClassName = className;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassW(&wc);
    }
    // rc is turned into a position and a size.
    return CreateWindowExW(exStyle, className, title, style, rc.left, rc.top, rc.right - rc.left,
                           rc.bottom - rc.top, nullptr, nullptr, instance, nullptr);
}

HWND ThreadToolTip() {
    // The tooltip windows are walked one after another, and the first one made by this thread is
    // returned.
    for (HWND w = FindWindowExW(nullptr, nullptr, L"tooltips_class32", nullptr); w;
         w = FindWindowExW(nullptr, w, L"tooltips_class32", nullptr))
        if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) return w;
    return nullptr;
}

std::wstring ToolTipText(HWND tip, HWND owner) {
    wchar_t buffer[256] = {};
    TOOLINFOW ti = {};
    // The tool is looked up by owner and uId 1, and its text goes into the 256-character buffer.
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = owner;
    ti.uId = 1;
    ti.lpszText = buffer;
    SendMessageW(tip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&ti));
    return buffer;
}

HWND SeenAtMiddleOf(HWND window) {
    RECT rc = {};
    GetWindowRect(window, &rc);
    const POINT middle = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // WindowFromPoint may give a child window; GA_ROOT walks up to its top-level window.
    return GetAncestor(WindowFromPoint(middle), GA_ROOT);
}

namespace {

struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

// Every top-level window is checked, hidden ones included, and TRUE keeps the enumeration going to
// the end.
BOOL CALLBACK CollectWindowOf(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId) search->found.push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
    WindowSearch search{processId, {}};
    EnumWindows(CollectWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace testing_support
