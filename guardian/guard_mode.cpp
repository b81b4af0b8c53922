#include "guard_mode.h"

#include <windows.h>

#include "instance_marker.h"
#include "keyboard_hook.h"
#include "process_control.h"
#include "shell_restart_watch.h"
#include "shell_windows.h"
#include "taskbars.h"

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
    if (!MarkRunningInstance(L"ZelvoWarvel")) return;

    InstallKeyboardHook();
    if (RegisterGuardHotKey()) {
        // Gone before the shell is shown below: a late restart must not hide it again.
        const ShellRestartWatch watch;
        WaitForHotKey();
    }

    // Still hooked while the shell comes back and the kid desktop is ended.
    SetDesktopIconsShown(true);
    SetTaskbarsShown(true);
    TerminateProcessesByName(L"Tamsel.exe");
    RemoveKeyboardHook();
}
