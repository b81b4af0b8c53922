// The Windows taskbars: "Shell_TrayWnd" on the primary monitor and, from Windows 8 on, one
// "Shell_SecondaryTrayWnd" on every other monitor. Looked up anew on every call, so that the
// ones a restarted shell or a monitor plugged in made are found too.
#pragma once

#include <windows.h>

#include <vector>

// The primary monitor's taskbar, or null.
HWND FindTaskbar();
// Every top-level taskbar window, the primary ones and the other monitors'.
std::vector<HWND> FindTaskbars();
bool IsTaskbarWindow(HWND window);

// Hides a shown taskbar and marks it as hidden by us (a window property, which goes with the
// window), so that the shell gets back what it had and no more. True when it hid it.
bool HideTaskbar(HWND taskbar);
// Every shown taskbar hidden and marked.
void HideTaskbars();
// What leaving gives back: the primary taskbar, and every taskbar that either program hid.
// One the shell itself kept hidden (a secondary taskbar of a monitor it does not use) stays
// hidden.
void ShowHiddenTaskbars();

// The one-shot "--taskbar=" runs: every taskbar shown or hidden.
void SetTaskbarsShown(bool shown);

// True for "TaskbarCreated", which a restarted Explorer sends to every top-level window once
// its new taskbar (shown, with its Start button) exists.
bool IsTaskbarCreatedMessage(UINT message);
