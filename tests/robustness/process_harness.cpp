#include "process_harness.h"

#include <shlobj.h>

namespace robustness {

using testing_support::BinPath;

bool CopyTree(const std::wstring& from, const std::wstring& to) {
    SHCreateDirectoryExW(nullptr, to.c_str(), nullptr);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((from + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyTree(from + L"\\" + name, to + L"\\" + name) && ok;
        else
            ok = testing_support::CopyFileTo(from + L"\\" + name, to + L"\\" + name) && ok;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return ok;
}

Install MakeInstall(const std::wstring& name, bool guardian) {
    Install install;
    install.root = testing_support::FreshTempDir(name);
    install.dir = install.root + L"\\Tamsel";
    SHCreateDirectoryExW(nullptr, install.dir.c_str(), nullptr);
    testing_support::CopyFileTo(BinPath(L"Tamsel.exe"), install.Tamsel());
    testing_support::CopyFileTo(BinPath(L"DuiLib.dll"), install.dir + L"\\DuiLib.dll");
    CopyTree(BinPath(L"skin"), install.Skin());
    if (guardian) {
        testing_support::CopyFileTo(BinPath(L"robust-signed\\Warvel.exe"), install.dir + L"\\Warvel.exe");
        testing_support::CopyFileTo(BinPath(L"standin-maker.exe"), install.root + L"\\Zelvo.exe");
    }
    return install;
}

HWND Taskbar() {
    HWND taskbar = nullptr;
    testing_support::WaitUntil([&] { return (taskbar = FindWindowW(L"Shell_TrayWnd", nullptr)) != nullptr; }, 5000);
    return taskbar;
}

HWND IconView() {
    HWND progman = FindWindowW(L"Progman", nullptr);
    HWND defView = progman ? FindWindowExW(progman, nullptr, L"SHELLDLL_DefView", nullptr) : nullptr;
    return defView ? FindWindowExW(defView, nullptr, L"SysListView32", nullptr) : nullptr;
}

bool IsShown(HWND window) { return window && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

void SetShown(HWND window, bool shown) {
    if (window) ShowWindow(window, shown ? SW_SHOWNA : SW_HIDE);
}

namespace {
struct WindowSearch {
    DWORD pid;
    std::vector<HWND> found;
};
BOOL CALLBACK CollectWindowOf(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == search->pid) search->found.push_back(window);
    return TRUE;
}
}  // namespace

std::vector<HWND> WindowsOf(DWORD pid) {
    WindowSearch search{pid, {}};
    EnumWindows(CollectWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND DesktopWindowOf(DWORD pid) {
    for (HWND window : WindowsOf(pid)) {
        wchar_t title[64] = {};
        GetWindowTextW(window, title, 64);
        if (std::wstring(title) == L"Zelvo/TamselDesktop") return window;
    }
    return nullptr;
}

bool NamedMutexExists(const wchar_t* name) {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name);
    if (!mutex) return false;
    CloseHandle(mutex);
    return true;
}

DWORD WaitPumping(testing_support::Process& process, DWORD timeoutMs) {
    bool ended = testing_support::WaitUntil([&] { return WaitForSingleObject(process.Handle(), 0) == WAIT_OBJECT_0; },
                                            timeoutMs);
    if (!ended) return STILL_ACTIVE;
    return process.Wait(0);
}

void EndProgramsAndShowTaskbar() {
    testing_support::KillProcesses(L"Tamsel.exe");
    testing_support::KillProcesses(L"Warvel.exe");
    testing_support::KillProcesses(L"Zelvo.exe");
    SetShown(Taskbar(), true);
}

}  // namespace robustness
