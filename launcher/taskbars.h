// The Windows taskbars: "Shell_TrayWnd" on the primary monitor and, from Windows 8 on, one
// "Shell_SecondaryTrayWnd" on every other monitor. Looked up anew on every call.
#pragma once

#include <windows.h>

// The primary monitor's taskbar, or null.
HWND FindTaskbar();

// Shows or hides the primary taskbar and every secondary one; a missing one is left alone.
void SetTaskbarsShown(bool shown);
