// Copied under a program's image name by the process tests: ends every other process of its
// own image name, then tells through its exit code that it is still alive and what the
// routine returned. Had it ended itself, the exit code would be 0.
#include <windows.h>

#include <string>

#include "process_control.h"

int wmain() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring self(path);
    std::wstring imageName = self.substr(self.find_last_of(L'\\') + 1);
    return TerminateProcessesByName(imageName) ? 10 : 11;
}
