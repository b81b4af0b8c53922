/*
 * Walks down from the top-level Progman window to the desktop icon list, and shows or hides that
 * list when found.
 */
#include "shell_windows.h"

HWND FindDesktopIconView() {
    HWND progman = FindWindowW(L"Progman", nullptr);
    if (!progman) return nullptr;
    HWND defView = FindWindowExW(progman, nullptr, L"SHELLDLL_DefView", nullptr);
    if (!defView) return nullptr;
    return FindWindowExW(defView, nullptr, L"SysListView32", nullptr);
}

void SetDesktopIconsShown(bool shown) {
    if (HWND view = FindDesktopIconView()) ShowWindow(view, shown ? SW_SHOW : SW_HIDE);
}
