#include "guard_mode.h"

#include <windows.h>

#include "desktop_watch.h"
#include "instance_marker.h"
#include "keyboard_hook.h"
#include "process_control.h"
#include "shell_watch.h"
#include "shell_windows.h"
#include "taskbars.h"

namespace {

// Waits for the hot key, and on the kid desktop's process beside it. The low-level hook is
// called while this thread retrieves messages, so nothing else may block it. A failed wait
// ends the wait too: retrying it would spin forever.
void WaitForHotKey(DesktopWatch& desktop) {
    for (;;) {
        HANDLE handles[DesktopWatch::kMaxHandles];
        const DWORD count = desktop.Handles(handles);
        const DWORD woke = MsgWaitForMultipleObjectsEx(count, handles, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_FAILED) return;
        if (woke < WAIT_OBJECT_0 + count) {
            desktop.OnSignaled(handles[woke - WAIT_OBJECT_0]);
            continue;
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            if (msg.message == WM_HOTKEY) return;
        }
    }
}

}  // namespace

void RunGuardMode() {
    if (!MarkRunningInstance(L"ZelvoWarvel")) return;

    InstallKeyboardHook();
    DesktopWatch desktop;
    if (RegisterGuardHotKey()) {
        // Gone before the shell is shown below: a late pass must not hide it again.
        const ShellWatch watch;
        WaitForHotKey(desktop);
    }

    // Still hooked while the shell comes back and the kid desktop is ended. The kid desktop
    // goes before the taskbars are shown: it keeps them hidden while it runs.
    SetDesktopIconsShown(true);
    TerminateProcessesByName(L"Tamsel.exe");
    desktop.AwaitDesktopEnd();
    ShowHiddenTaskbars();
    RemoveKeyboardHook();
}
