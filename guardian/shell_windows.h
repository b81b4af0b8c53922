// The Windows shell's desktop icon list and taskbar, looked up anew on every call.
#pragma once

#include <windows.h>

// The icon list "SysListView32" under "SHELLDLL_DefView" under the top-level "Progman";
// null when any link of the chain is missing.
HWND FindDesktopIconView();

// Shows or hides the icon list or the taskbars (every monitor's); a missing window is left
// alone.
void SetDesktopIconsShown(bool shown);
void SetTaskbarShown(bool shown);
