// The guardian's low-level keyboard hook and its way out, the thread hot key Ctrl+Alt+K.
#pragma once

#include <windows.h>

// Hot key that ends guard mode: Ctrl+Alt+K, no auto-repeat, registered for the thread.
constexpr int kHotKeyId = 1;
constexpr UINT kHotKeyModifiers = MOD_ALT | MOD_CONTROL | MOD_NOREPEAT;  // 0x4003
constexpr UINT kHotKeyVirtualKey = 0x4B;                           // K

// Discards presses of the Windows keys, F1 and F4; passes everything else on.
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM message, LPARAM event);

// Installs KeyboardHookProc for the whole desktop and keeps its handle for the chain call.
// False when the system refused it.
bool InstallKeyboardHook();
void RemoveKeyboardHook();

// False when another program holds the combination.
bool RegisterGuardHotKey();
