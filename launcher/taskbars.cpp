// The taskbars of every monitor, shown or hidden together: a taskbar left on a second
// monitor would give the child a Start button.
#include "taskbars.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kTaskbarClasses[] = {L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"};
// Set on a taskbar that the kid desktop or the guardian hid. Both programs read it: either
// may be the one that gives the shell back.
constexpr wchar_t kHiddenMark[] = L"ZelvoTamselHidTaskbar";

bool IsTaskbarClass(HWND window) {
    wchar_t name[32] = {};
    if (!GetClassNameW(window, name, 32)) return false;
    for (const wchar_t* cls : kTaskbarClasses)
        if (lstrcmpW(name, cls) == 0) return true;
    return false;
}

}  // namespace

HWND FindTaskbar() { return FindWindowW(L"Shell_TrayWnd", nullptr); }

// Found by class, which the system matches itself (cheaper than a class name per window).
// A window that the shell moves in the z-order meanwhile may come twice: kept once.
std::vector<HWND> FindTaskbars() {
    std::vector<HWND> found;
    for (const wchar_t* cls : kTaskbarClasses)
        for (HWND w = FindWindowExW(nullptr, nullptr, cls, nullptr); w; w = FindWindowExW(nullptr, w, cls, nullptr))
            if (std::find(found.begin(), found.end(), w) == found.end()) found.push_back(w);
    return found;
}

bool IsTaskbarWindow(HWND window) {
    return IsTaskbarClass(window) && GetAncestor(window, GA_PARENT) == GetDesktopWindow();
}

bool HideTaskbar(HWND taskbar) {
    if (!IsWindowVisible(taskbar)) return false;
    SetPropW(taskbar, kHiddenMark, reinterpret_cast<HANDLE>(1));
    ShowWindow(taskbar, SW_HIDE);
    return true;
}

void HideTaskbars() {
    for (HWND taskbar : FindTaskbars()) HideTaskbar(taskbar);
}

void ShowHiddenTaskbars() {
    const HWND primary = FindTaskbar();
    for (HWND taskbar : FindTaskbars()) {
        if (RemovePropW(taskbar, kHiddenMark) || taskbar == primary) ShowWindow(taskbar, SW_SHOW);
    }
}

void SetTaskbarsShown(bool shown) {
    if (!shown) {
        HideTaskbars();
        return;
    }
    for (HWND taskbar : FindTaskbars()) {
        RemovePropW(taskbar, kHiddenMark);
        ShowWindow(taskbar, SW_SHOW);
    }
}

bool IsTaskbarCreatedMessage(UINT message) {
    // Registered on first use; zero when the system refused, which no message matches.
    static const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    return taskbarCreated != 0 && message == taskbarCreated;
}
