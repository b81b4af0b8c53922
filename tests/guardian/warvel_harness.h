// Running Warvel.exe against real windows, processes and injected keys under Wine.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "top_level_windows.h"

namespace warvel_harness {

std::wstring WarvelPath();

// Starts `arguments` as the whole command line of Warvel.exe (no program path in it),
// optionally on another desktop of the window station.
testing_support::Process StartWarvelBare(const std::wstring& arguments, const wchar_t* desktop = nullptr);

// Starts Wine's desktop process from this process, if it is not up, and waits for its
// taskbar window. A child that starts it instead and is killed early can leave it behind
// holding the test's output open.
void WaitForDesktopProcess();

// fake_shell.exe with its options, ready once all its windows exist; terminated when the
// object goes.
class FakeShell {
public:
    explicit FakeShell(const std::wstring& options = L"");
    ~FakeShell();
    bool Ready() const { return m_ready; }
    DWORD Id() const { return m_process.Id(); }
    // With "--late" or "--monitor-plugged": true once the shell has shown its late taskbars.
    bool WaitForLateShow(DWORD timeoutMs = 20000) const;

private:
    testing_support::Process m_process;
    HANDLE m_shownLate = nullptr;
    bool m_ready = false;
};

// Every top-level taskbar window, the primary ones and the other monitors'; and those of
// one process.
std::vector<HWND> TaskbarWindows();
std::vector<HWND> TaskbarWindowsOf(DWORD processId);

// The shell windows a run acts on, once the fake shell is ready: the icon list and the
// taskbar. Fails the calling test when either is missing (call it in ASSERT_NO_FATAL_FAILURE).
void FindShellWindows(const FakeShell& shell, HWND* icons, HWND* taskbar);

// Independent of the guardian's own look-up.
using testing_support::IconView;
using testing_support::WaitForTaskbar;
// Every top-level "Shell_SecondaryTrayWnd" (one per monitor but the primary).
std::vector<HWND> SecondaryTaskbars();
// Every "SysListView32" below a top-level window of `topClass`, at any depth.
std::vector<HWND> ListViewsBelow(const wchar_t* topClass);

using testing_support::IsShown;
using testing_support::SetShown;

using testing_support::GuardMutexExists;
// True once a guardian in guard mode has taken in the shell as it found it and watches it:
// its hidden watch window, the only window it makes, exists.
bool GuardianWatching();

// Kid desktop stand-ins: copies of standin.exe named Tamsel.exe, running hidden.
class KidDesktopStandIns {
public:
    explicit KidDesktopStandIns(int count);
    ~KidDesktopStandIns();
    int Running() const;

private:
    static int StandInWindows();
    std::vector<testing_support::Process> m_processes;
};

// One key event for SendInput.
INPUT Key(WORD virtualKey, bool release);
void Inject(const std::vector<INPUT>& events);
// Ctrl+Alt+K, pressed and released.
void PressHotKey();
// Presses Ctrl+Alt+K until the guardian ends (its hot key is registered a moment after
// it starts); its exit code, or STILL_ACTIVE when it kept running.
DWORD EndWithHotKey(testing_support::Process& guardian, DWORD timeoutMs = testing_support::kDeadlineMs);

// A focused top-level window of the test that records the keys it receives.
class KeyTarget {
public:
    struct Received {
        UINT message;
        WORD virtualKey;
    };

    KeyTarget();
    ~KeyTarget();
    // Injects `events` into the focused target, then a sentinel key, and returns what the
    // window received before the sentinel (nothing when the sentinel never arrived).
    std::vector<Received> Type(const std::vector<INPUT>& events);
    // WM_CLOSE requests (Alt+F4 through the default window procedure) since the last Type.
    int CloseRequests() const { return m_closeRequests; }
    bool Focused() const;

private:
    bool TakeFocus();
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND m_window = nullptr;
    std::vector<Received> m_received;
    int m_closeRequests = 0;
};

// True when `received` has `message` for `virtualKey`.
bool Has(const std::vector<KeyTarget::Received>& received, UINT message, WORD virtualKey);
// True when the window saw a press (WM_KEYDOWN or WM_SYSKEYDOWN) of `virtualKey`.
bool HasPress(const std::vector<KeyTarget::Received>& received, WORD virtualKey);
bool HasRelease(const std::vector<KeyTarget::Received>& received, WORD virtualKey);

// Waits until a press of F1 no longer reaches `target`: the guardian's hook is in place.
bool WaitUntilKeysBlocked(KeyTarget& target, DWORD timeoutMs = testing_support::kDeadlineMs);

}  // namespace warvel_harness
