// Keyboard and mouse input injected with SendInput, as a person would give it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace testing_support {

// A left click at a point in screen coordinates.
void ClickAt(int x, int y);
// The mouse moved to a point in screen coordinates, no button pressed.
void MoveMouseTo(int x, int y);
// Types each character as a Unicode key press and release (CJK included).
void TypeText(const std::wstring& text);
// Press and release of one virtual key.
void PressKey(WORD key);
// A chord: presses in the given order, releases in reverse (e.g. Ctrl, Alt, K).
void PressChord(const std::vector<WORD>& keys);

// Input taken: pumps this thread's messages until its queue holds no key or mouse input (what
// was given to a window of this thread has been handled). False when input was still
// queued after timeoutMs.
bool WaitInputTaken(DWORD timeoutMs = kDeadlineMs);

}  // namespace testing_support
