#include "process_harness.h"

#include "input.h"

#include "cmdline_generator.h"

#include <shlobj.h>

namespace robustness {

using testing_support::BinPath;
using testing_support::CopyTree;

std::wstring FullCommandLine(const std::wstring& program, const std::wstring& line) {
    std::wstring full = L"\"" + program + L"\" " + line;
    if (full.size() > kMaxCommandLine) full.resize(kMaxCommandLine);
    return full;
}

Install MakeInstall(const std::wstring& name, bool guardian) {
    Install install;
    install.root = testing_support::FreshTempDir(name);
    install.dir = install.root + L"\\Tamsel";
    SHCreateDirectoryExW(nullptr, install.dir.c_str(), nullptr);
    testing_support::CopyFileTo(BinPath(L"Tamsel.exe"), install.Tamsel());
    testing_support::CopyFileTo(BinPath(L"DuiLib.dll"), install.dir + L"\\DuiLib.dll");
    // The test skin: every control the frame knows, with SysClose.
    CopyTree(BinPath(L"test-skin"), install.Skin());
    if (guardian) {
        testing_support::CopyFileTo(BinPath(L"robust-signed\\Warvel.exe"), install.dir + L"\\Warvel.exe");
        testing_support::CopyFileTo(BinPath(L"standin-maker.exe"), install.root + L"\\Zelvo.exe");
    }
    return install;
}


HWND DesktopWindowOf(DWORD pid) {
    for (HWND window : TopLevelWindowsOf(pid)) {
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

void PressKeys(const std::vector<WORD>& keys) {
    for (WORD key : keys) {
        testing_support::PressKey(key);
        testing_support::WaitInputTaken();
    }
}

void BringToFront(HWND window) { testing_support::TakeForeground(window); }

namespace {
struct ProbeState {
    bool sawF1 = false;
    bool sawA = false;
};
LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* state = reinterpret_cast<ProbeState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (state && msg == WM_KEYDOWN) {
        if (wp == VK_F1) state->sawF1 = true;
        if (wp == 'A') state->sawA = true;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}
}  // namespace

int ProbeF1Blocked() {
    ProbeState state;
    HWND probe = testing_support::CreateProgramWindow(L"RobustKeyProbe", L"probe", WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE,
                                                      RECT{10, 10, 60, 60}, ProbeProc);
    SetWindowLongPtrW(probe, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    BringToFront(probe);
    // F1 first, then the letter A as a control: once A arrived, F1 had its chance.
    PressKeys({VK_F1, 'A'});
    testing_support::WaitUntil([&] { return state.sawA; });
    int result = !state.sawA ? -1 : state.sawF1 ? 0 : 1;
    DestroyWindow(probe);
    return result;
}

void EndProgramsAndShowTaskbar() {
    testing_support::KillProcesses(L"Tamsel.exe");
    testing_support::KillProcesses(L"Warvel.exe");
    testing_support::KillProcesses(L"Zelvo.exe");
    SetShown(WaitForTaskbar(), true);
}

}  // namespace robustness
