/*
 * Builds throwaway install folders holding the program binaries and test skin, and finds the
 * desktop window and the guard-mode guardian of running programs. It also injects keys, probes
 * whether a key still reaches a window of the test, and reads the shown countdown through the
 * accessibility tree. MakeInstall provides the folder a program is started from, using a
 * FullCommandLine. ProbeKeyBlocked keeps its state on its own stack for the life of its probe
 * window. EndProgramsAndShowTaskbar undoes what any run may leave behind.
 */
#include "process_harness.h"

#include "input.h"

#include "cmdline_generator.h"

#include <oleacc.h>
#include <shlobj.h>

#include <cwchar>

namespace robustness {

using testing_support::BinPath;
using testing_support::CopyTree;

std::wstring FullCommandLine(const std::wstring& program, const std::wstring& line) {
    // The program path is quoted so that blanks in the temp folder do not split it; the generated
    // line follows after one blank.
    std::wstring full = L"\"" + program + L"\" " + line;
    // Cutting keeps the start. A 40-character path uses 43 characters with its two quotes and the
    // blank, which leaves kMaxCommandLine minus 43 for the line, and the cut may fall inside any
    // argument.
    if (full.size() > kMaxCommandLine) full.resize(kMaxCommandLine);
    return full;
}

Install MakeInstall(const std::wstring& name, bool guardian) {
    Install install;
    install.root = testing_support::FreshTempDir(name);
    install.dir = install.root + L"\\Tamsel";
    // Creates any missing parent folders too; the returned code is ignored.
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
        // The title is read into 64 characters, enough for the 19 of the title sought; the first
        // window of the process with exactly that title wins.
        GetWindowTextW(window, title, 64);
        if (std::wstring(title) == L"Zelvo/TamselDesktop") return window;
    }
    return nullptr;
}

bool NamedMutexExists(const wchar_t* name) {
    // Opens with SYNCHRONIZE only; any failure, including denied access, counts as absent.
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name);
    if (!mutex) return false;
    // The handle is closed at once so that the test does not itself keep the named mutex alive.
    CloseHandle(mutex);
    return true;
}

DWORD GuardingGuardian() {
    const std::vector<DWORD> ids = testing_support::ProcessIds(L"Warvel.exe");
    // Zero or several Warvel.exe processes give 0 even when the mutex exists; the mutex check
    // alone does not tie the mutex to that one process.
    return ids.size() == 1 && NamedMutexExists(L"ZelvoWarvel") ? ids.front() : 0;
}

DWORD WaitPumping(testing_support::Process& process, DWORD timeoutMs) {
    // Polls the handle with a zero wait, so WaitUntil decides how often to check and for how long.
    bool ended = testing_support::WaitUntil([&] { return WaitForSingleObject(process.Handle(), 0) == WAIT_OBJECT_0; },
                                            timeoutMs);
    if (!ended) return STILL_ACTIVE;
    // The handle has signalled, so Wait(0) only fetches the exit code.
    return process.Wait(0);
}

void PressKeys(const std::vector<WORD>& keys) {
    for (WORD key : keys) {
        testing_support::PressKey(key);
        // Each key is taken before the next is injected, so the keys keep their order.
        testing_support::WaitInputTaken();
    }
}

void BringToFront(HWND window) { testing_support::TakeForeground(window); }

namespace {
struct ProbeState {
    WORD key = 0;
    bool sawKey = false;
    bool sawA = false;
};
LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The pointer is null until SetWindowLongPtrW stores it after creation, so messages sent
    // during creation pass straight through.
    auto* state = reinterpret_cast<ProbeState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (state && msg == WM_KEYDOWN) {
        if (wp == state->key) state->sawKey = true;
        // Virtual-key codes for letters equal their upper-case ASCII codes, so 'A' matches the
        // letter key.
        if (wp == 'A') state->sawA = true;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}
}  // namespace

int ProbeKeyBlocked(WORD key) {
    ProbeState state;
    state.key = key;
    HWND probe = testing_support::CreateProgramWindow(L"RobustKeyProbe", L"probe", WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE,
                                                      RECT{10, 10, 60, 60}, ProbeProc);
    // The window points at the stack variable state, so it must be destroyed before the function
    // returns.
    SetWindowLongPtrW(probe, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    BringToFront(probe);
    // The key first, then the letter A as a control: once A arrived, the key had its chance.
    PressKeys({key, 'A'});
    // The wait's own result is not used; sawA is checked below instead, so a timeout ends as -1.
    testing_support::WaitUntil([&] { return state.sawA; });
    // If A was never seen, the result is -1. If A and the key were both seen, it is 0; A without
    // the key gives 1. Probing 'A' itself sets both flags at once and so gives 0.
    int result = !state.sawA ? -1 : state.sawKey ? 0 : 1;
    DestroyWindow(probe);
    return result;
}

namespace {

// "mm:ss" or "h:mm:ss" in seconds; -1 for any other text.
int CountdownTextSeconds(const std::wstring& text) {
    int h = 0, m = 0, sec = 0;
    wchar_t rest = 0;
    // %lc catches any character after the last number, which makes the count 4 and rejects the
    // form: "1:02:03" gives 3723, while "1:02:03x" falls through.
    if (swscanf(text.c_str(), L"%d:%d:%d%lc", &h, &m, &sec, &rest) == 3) return h * 3600 + m * 60 + sec;
    // A two-part text fails the three-part form with a count of 2 and lands here, which overwrites
    // m and sec: "05:30" gives 5*60+30 = 330.
    if (swscanf(text.c_str(), L"%d:%d%lc", &m, &sec, &rest) == 2) return m * 60 + sec;
    return -1;
}

VARIANT ChildId(long id) {
    VARIANT v;
    // Children are addressed by 1-based ids in a VT_I4 VARIANT; 0 would mean the object itself.
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

}  // namespace

int ShownCountdownSeconds(HWND window) {
    IAccessible* client = nullptr;
    if (AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&client)) != S_OK ||
        !client)
        return -1;
    int seconds = -1;
    long count = 0;
    // If the count cannot be read it stays 0, the loop does not run, and the result is -1.
    client->get_accChildCount(&count);
    // Stops at the first shown child whose name parses; later countdown-like labels are ignored.
    for (long id = 1; id <= count && seconds < 0; ++id) {
        VARIANT state;
        state.vt = VT_EMPTY;
        // Children without a plain VT_I4 state, or marked invisible, are skipped, so a hidden
        // label never counts.
        if (FAILED(client->get_accState(ChildId(id), &state)) || state.vt != VT_I4 ||
            (state.lVal & STATE_SYSTEM_INVISIBLE))
            continue;
        BSTR name = nullptr;
        if (client->get_accName(ChildId(id), &name) != S_OK || !name) continue;
        seconds = CountdownTextSeconds(std::wstring(name, SysStringLen(name)));
        // The BSTR is freed right after parsing; the client is released once, after the loop.
        SysFreeString(name);
    }
    client->Release();
    return seconds;
}

void EndProgramsAndShowTaskbar() {
    // Tamsel.exe and Warvel.exe are ended in one call, then Zelvo.exe; afterwards the taskbar is
    // found again and shown, whatever state the programs left it in.
    testing_support::KillProcessesTogether({L"Tamsel.exe", L"Warvel.exe"});
    testing_support::KillProcesses(L"Zelvo.exe");
    SetShown(WaitForTaskbar(), true);
}

}  // namespace robustness
