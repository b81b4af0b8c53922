// Warvel, the guardian: one action per run, chosen by the command line; the exit code
// is its only result.
#include <windows.h>

#include <string>

#include "guard_mode.h"
#include "options.h"
#include "shell_windows.h"
#include "taskbars.h"

namespace {

// The options are examined in this fixed order, whatever their order on the line.
int RunAction(const std::wstring& commandLine) {
    const std::wstring desktop = GetOptionValue(commandLine, L"--desktop=");
    if (!desktop.empty()) {
        SetDesktopIconsShown(IsTrueValue(desktop));
        return 1;
    }
    const std::wstring taskbar = GetOptionValue(commandLine, L"--taskbar=");
    if (!taskbar.empty()) {
        SetTaskbarsShown(IsTrueValue(taskbar));
        return 1;
    }
    const std::wstring hotkey = GetOptionValue(commandLine, L"--hotkey=");
    if (!hotkey.empty()) {
        if (IsTrueValue(hotkey)) RunGuardMode();
        return 1;
    }
    if (IsTrueValue(GetOptionValue(commandLine, L"--start="))) {
        RunGuardMode();
        return 1;
    }
    return IsTrueValue(GetOptionValue(commandLine, L"--quit=")) ? 1 : 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const wchar_t* commandLine = GetCommandLineW();
    return RunAction(commandLine ? commandLine : L"");
}
