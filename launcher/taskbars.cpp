// The taskbars of every monitor, shown or hidden together: a taskbar left on a second
// monitor would give the child a Start button.
#include "taskbars.h"

HWND FindTaskbar() { return FindWindowW(L"Shell_TrayWnd", nullptr); }

void SetTaskbarsShown(bool shown) {
    const int command = shown ? SW_SHOW : SW_HIDE;
    if (HWND taskbar = FindTaskbar()) ShowWindow(taskbar, command);
    for (HWND secondary = FindWindowExW(nullptr, nullptr, L"Shell_SecondaryTrayWnd", nullptr); secondary;
         secondary = FindWindowExW(nullptr, secondary, L"Shell_SecondaryTrayWnd", nullptr))
        ShowWindow(secondary, command);
}
