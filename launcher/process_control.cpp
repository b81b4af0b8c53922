#include "process_control.h"

#include <windows.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include <cwchar>
#include <vector>

#include "scoped_handle.h"
#include "signature.h"

ScopedHandle StartWatchedProcess(const std::wstring& path, const std::wstring& arguments, bool checkPublisher) {
    if (path.empty()) return ScopedHandle();
    // Held open, shared for reading only, from the check until the process exists: nobody
    // can write or replace the file in between, so the checked file is the one that runs.
    const ScopedHandle pinned(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (checkPublisher && (!pinned || !IsMakerSigned(path))) return ScopedHandle();

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION info = {};

    // CreateProcessW may write into the command line: hand it a copy.
    const std::wstring commandLine = path + arguments;
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    // The program is named apart from the command line: the file that passed the check is
    // the one that runs, and the program still reads the line exactly as built.
    if (!CreateProcessW(path.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return ScopedHandle();
    CloseHandle(info.hThread);
    return ScopedHandle(info.hProcess);
}

bool StartProcess(const std::wstring& path, const std::wstring& arguments, bool checkPublisher) {
    return static_cast<bool>(StartWatchedProcess(path, arguments, checkPublisher));
}

ScopedHandle OpenRunningProcess(DWORD processId, const std::wstring& imageName) {
    if (!processId || processId == GetCurrentProcessId()) return ScopedHandle();
    ScopedHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process || WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT) return ScopedHandle();
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(process.get(), 0, path, &size)) return ScopedHandle();
    // An identifier outlives its process and is given again: the name must match too.
    const wchar_t* slash = wcsrchr(path, L'\\');
    if (imageName != (slash ? slash + 1 : path)) return ScopedHandle();
    return process;
}

bool TerminateProcessesByName(const std::wstring& imageName) {
    if (imageName.empty()) return false;
    const DWORD self = GetCurrentProcessId();

    ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.get()) return true;

    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        // Exact, case-sensitive image name: "warvel.exe" is another program.
        if (imageName != entry.szExeFile) continue;
        if (entry.th32ProcessID == self) continue;
        ScopedHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID));
        if (!process.get() || !TerminateProcess(process.get(), 0)) return false;
    }
    return true;
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    PathRemoveFileSpecW(path);
    return path;
}

void StopGuardian() { TerminateProcessesByName(L"Warvel.exe"); }
