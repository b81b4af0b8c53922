// The Windows taskbars: "Shell_TrayWnd" on the primary monitor and, from Windows 8 on, one
// "Shell_SecondaryTrayWnd" on every other monitor. Looked up anew on every call, so that the
// ones a restarted shell made are found too.
#pragma once

#include <windows.h>

// The primary monitor's taskbar, or null.
HWND FindTaskbar();

// Shows or hides the primary taskbar and every secondary one; a missing one is left alone.
void SetTaskbarsShown(bool shown);

// True for "TaskbarCreated", which a restarted Explorer sends to every top-level window once
// its new taskbar (shown, with its Start button) exists.
bool IsTaskbarCreatedMessage(UINT message);
