// Top-level windows that tests meet or make on the machine: Wine's taskbar, a window of
// another program, and what a person sees over a window.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace testing_support {

// Wine's explorer brings up "Shell_TrayWnd" a moment after the prefix's first program: the
// taskbar once it is there, or null when it did not come within timeoutMs.
HWND WaitForTaskbar(DWORD timeoutMs = kDeadlineMs);
// The taskbar, shown: Wine's starts hidden, and a test of hiding starts from a shown one.
HWND ShownTaskbar(DWORD timeoutMs = kDeadlineMs);

// The desktop's icon view: "Progman" > "SHELLDLL_DefView" > "SysListView32"; null when no
// shell made that chain.
HWND IconView();
// The window's own WS_VISIBLE flag (its parents do not count); false for null.
bool IsShown(HWND window);
// Shows (without activating) or hides a window of any process.
void SetShown(HWND window, bool shown);

// A top-level window of a class of its own (registered on first use), as another program's
// would be: a static control would be transparent to WindowFromPoint. `rc` in screen
// coordinates.
HWND CreateProgramWindow(const wchar_t* className, const wchar_t* title, DWORD exStyle, DWORD style,
                         const RECT& rc, WNDPROC proc = DefWindowProcW);

// The tooltip window this thread made (a UI library makes one per window), or null.
HWND ThreadToolTip();
// The text that tooltip shows for tool 1 of `owner`.
std::wstring ToolTipText(HWND tip, HWND owner);

// Brings a window to the front and, when it is this thread's, gives `focus` (the window
// itself when null) the keyboard focus, asking again until that holds: an activation of
// another window may still arrive. False when it did not hold within timeoutMs.
bool TakeForeground(HWND window, HWND focus = nullptr, DWORD timeoutMs = kDeadlineMs);

// The top-level window a person sees at the middle of `window`.
HWND SeenAtMiddleOf(HWND window);

// Every top-level window of the process, shown or not.
std::vector<HWND> TopLevelWindowsOf(DWORD processId);

}  // namespace testing_support
