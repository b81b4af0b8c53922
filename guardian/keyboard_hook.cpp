#include "keyboard_hook.h"

namespace {
// Written once before guard mode's message loop, read by the hook and the removal.
HHOOK g_keyboardHook = nullptr;
}  // namespace

// Runs for every key event of the desktop and the system drops hooks that answer slowly:
// only integer comparisons here, no allocation, no call but the chain.
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM message, LPARAM event) {
    if (code >= 0 && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
        const DWORD key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(event)->vkCode;
        if (key == VK_LWIN || key == VK_RWIN || key == VK_F1 || key == VK_F4) return 1;
    }
    return CallNextHookEx(g_keyboardHook, code, message, event);
}

bool InstallKeyboardHook() {
    g_keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc, nullptr, 0);
    return g_keyboardHook != nullptr;
}

void RemoveKeyboardHook() { UnhookWindowsHookEx(g_keyboardHook); }

bool RegisterGuardHotKey() {
    return RegisterHotKey(nullptr, kHotKeyId, kHotKeyModifiers, kHotKeyVirtualKey) != 0;
}
