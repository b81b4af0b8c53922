#include "process_control.h"

#include <windows.h>
#include <tlhelp32.h>

#include <vector>

#include "signature.h"

namespace {

// Closes a kernel handle when it leaves scope.
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE h) : m_handle(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~ScopedHandle() {
        if (m_handle) CloseHandle(m_handle);
    }
    HANDLE get() const { return m_handle; }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

private:
    HANDLE m_handle;
};

}  // namespace

bool StartProcess(const std::wstring& path, const std::wstring& arguments, bool checkPublisher) {
    if (path.empty()) return false;
    if (checkPublisher && !IsMakerSigned(path)) return false;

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
        return false;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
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

void StopGuardian() { TerminateProcessesByName(L"Warvel.exe"); }
