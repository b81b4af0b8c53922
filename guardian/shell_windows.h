// The Windows shell's desktop icon list, looked up anew on every call (the taskbars are
// launcher/taskbars.h's).
#pragma once

#include <windows.h>

// The icon list "SysListView32" under "SHELLDLL_DefView" under the top-level "Progman";
// null when any link of the chain is missing.
HWND FindDesktopIconView();

// Shows or hides the icon list; a missing window is left alone.
void SetDesktopIconsShown(bool shown);
