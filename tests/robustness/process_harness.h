// Real Tamsel.exe and Warvel.exe runs for the robustness tests: test install folders, the
// shell's windows, and the state a run leaves behind.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "top_level_windows.h"

namespace robustness {

// <temp>\tamsel-tests\<name>\Tamsel\ with Tamsel.exe, DuiLib.dll and a copy of the test
// skin (every control the frame knows); with `guardian`, also the maker-signed Warvel.exe
// and a maker-signed browser stand-in as ..\Zelvo.exe.
struct Install {
    std::wstring root;  // the parent folder (where Zelvo.exe lies)
    std::wstring dir;   // the program folder
    std::wstring Tamsel() const { return dir + L"\\Tamsel.exe"; }
    std::wstring Skin() const { return dir + L"\\skin"; }
};
Install MakeInstall(const std::wstring& name, bool guardian);

using testing_support::IconView;
using testing_support::IsShown;
using testing_support::SetShown;
using testing_support::TopLevelWindowsOf;
using testing_support::WaitForTaskbar;

// The "Zelvo/TamselDesktop" window of process `pid`, or null.
HWND DesktopWindowOf(DWORD pid);
bool NamedMutexExists(const wchar_t* name);
using testing_support::ProcessIds;
// The one guardian in guard mode (one Warvel.exe, "ZelvoWarvel" held), or 0.
DWORD GuardingGuardian();

// Waits for the process to end while pumping this thread's messages (a started program
// may send messages to windows of the test); its exit code or STILL_ACTIVE.
DWORD WaitPumping(testing_support::Process& process, DWORD timeoutMs);

// Presses and releases each virtual key in turn (SendInput), to the foreground window.
void PressKeys(const std::vector<WORD>& keys);
// Puts `window` in front, so that injected keys go to it.
void BringToFront(HWND window);

// Whether a key (F1, a Windows key) still reaches a focused window of the test (the
// guardian's hook swallows it): 1 blocked, 0 not blocked, -1 unknown (not even the control
// key came through).
int ProbeKeyBlocked(WORD key);

// The countdown the desktop window shows, in seconds, as a screen reader reads it (the
// shown label whose name is "mm:ss" or "h:mm:ss"); -1 when none shows.
int ShownCountdownSeconds(HWND window);

// A named mutex held by the test for the life of the object.
class HeldMutex {
public:
    explicit HeldMutex(const wchar_t* name) : m_handle(CreateMutexW(nullptr, FALSE, name)) {}
    ~HeldMutex() {
        if (m_handle) CloseHandle(m_handle);
    }
    bool Held() const { return m_handle != nullptr; }

private:
    HANDLE m_handle;
};

// The quoted program path, a blank and a generated line, cut to what CreateProcess accepts.
std::wstring FullCommandLine(const std::wstring& program, const std::wstring& line);

// Ends every Tamsel.exe, Warvel.exe and Zelvo.exe and shows the taskbar: the state a test
// leaves behind whatever happened.
void EndProgramsAndShowTaskbar();

}  // namespace robustness
