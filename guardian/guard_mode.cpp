#include "guard_mode.h"

#include <windows.h>

#include "keyboard_hook.h"
#include "process.h"
#include "shell_windows.h"

namespace {

// Waits for the hot key. The low-level hook is called from inside GetMessageW, so
// nothing else may block this thread. A failed GetMessageW (-1) ends the wait too:
// retrying it would spin forever.
void WaitForHotKey() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (msg.message == WM_HOTKEY) break;
    }
}

}  // namespace

void RunGuardMode() {
    SetLastError(ERROR_SUCCESS);
    HANDLE marker = CreateMutexW(nullptr, TRUE, L"ZelvoWarvel");
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        if (marker) CloseHandle(marker);
        return;
    }
    // The named object marks the running guard mode: the handle stays open until the
    // process ends, unowned so that it never counts as abandoned.
    if (marker) ReleaseMutex(marker);

    InstallKeyboardHook();
    if (RegisterGuardHotKey()) WaitForHotKey();

    // Still hooked while the shell comes back and the kid desktop is ended.
    ShowDesktopIconView(SW_SHOW);
    ShowTaskbar(SW_SHOW);
    TerminateProcessesByName(L"Tamsel.exe");
    RemoveKeyboardHook();
}
