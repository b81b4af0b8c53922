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

bool IsTaskbarCreatedMessage(UINT message) {
    // Registered on first use; zero when the system refused, which no message matches.
    static const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    return taskbarCreated != 0 && message == taskbarCreated;
}
