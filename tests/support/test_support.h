// Helpers for tests that run under Wine and work with real processes, files and windows.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace testing_support {

// How long a test waits for something to happen (another process started or ended, a
// window shown, a guardian guarding, a picture drawn): far above the slowest run seen on
// a loaded two-core machine, so that only a fault runs into it. A wait that is met costs
// only the time the thing takes.
constexpr DWORD kDeadlineMs = 120000;

// Folder of the running test executable (build/bin), no trailing backslash.
std::wstring BinDir();
// BinDir() + "\\" + relative.
std::wstring BinPath(const std::wstring& relative);

// A fresh, empty folder under %TEMP% (removed first if it exists).
std::wstring FreshTempDir(const std::wstring& name);
bool RemoveTree(const std::wstring& path);
bool CopyFileTo(const std::wstring& from, const std::wstring& to);
// Copies a folder with everything in it; false when anything failed.
bool CopyTree(const std::wstring& from, const std::wstring& to);
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
// Empty when the file cannot be read.
std::string ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);

// RAII process handle.
class Process {
public:
    Process() = default;
    explicit Process(HANDLE h, DWORD pid) : m_handle(h), m_pid(pid) {}
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    ~Process();
    HANDLE Handle() const { return m_handle; }
    DWORD Id() const { return m_pid; }
    bool Valid() const { return m_handle != nullptr; }
    // Exit code, or STILL_ACTIVE (259) when it did not end within timeoutMs.
    DWORD Wait(DWORD timeoutMs);
    void Kill();

private:
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    HANDLE m_handle = nullptr;
    DWORD m_pid = 0;
};

// Starts a command line (no quoting added) in an optional working folder.
Process Start(const std::wstring& commandLine, const wchar_t* workingDir = nullptr);
// Starts and waits; returns the exit code or STILL_ACTIVE on timeout (the process is killed).
DWORD RunAndWait(const std::wstring& commandLine, DWORD timeoutMs = kDeadlineMs,
                 const wchar_t* workingDir = nullptr);

// The identifiers of the running processes with exactly this image name.
std::vector<DWORD> ProcessIds(const std::wstring& imageName);
// Number of running processes with exactly this image name.
int CountProcesses(const std::wstring& imageName);
// Terminates every process with this image name (test clean-up).
void KillProcesses(const std::wstring& imageName);
// Terminates every process of these image names, again until none is left: the kid desktop
// and its guardian bring each other back when only one of them is ended.
void KillProcessesTogether(std::initializer_list<const wchar_t*> imageNames);

// Polls `condition` every 20 ms, pumping this thread's messages, until it holds or
// timeoutMs passes. Returns the last result.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kDeadlineMs);
// Pumps this thread's messages for a while. Tests wait with WaitUntil or QuietWindow.
void PumpMessages(DWORD milliseconds);
// Dispatches what this thread has queued now, without waiting (a window destroyed at the
// end of a test leaves messages behind).
void PumpQueued();

// A quiet window: pumps this thread's messages for `milliseconds` so that something that
// must not happen (a second start, a key let through, a window that should stay) has had
// its chance. Only checks that nothing more happens use it; a wait for something that must
// happen is WaitUntil.
void QuietWindow(DWORD milliseconds);

// Drawn: `window` (of this or another process) is visible, its thread has answered a
// message sent after the wait began, and neither it nor a child window has a paint pending.
// False when that did not come within timeoutMs.
bool WaitDrawn(HWND window, DWORD timeoutMs = kDeadlineMs);

// True while a guardian holds the "ZelvoWarvel" mutex.
bool GuardMutexExists();

// Guard mode running: a guardian holds the "ZelvoWarvel" mutex and has come to its wait for
// the hot key, so its keyboard hook and hot key are in place. False when that did not come
// within timeoutMs.
bool WaitGuardModeRunning(DWORD timeoutMs = kDeadlineMs);

// Log-off as Windows announces it to a window of another process: WM_QUERYENDSESSION,
// then, when the answer is TRUE, WM_ENDSESSION with TRUE. Returns the answer (false also
// when none came within the wait).
bool EndSession(HWND window);

// CSIDL_LOCAL_APPDATA of the prefix.
std::wstring LocalAppData();

// A pixel of a window's client area as it is shown.
COLORREF PixelAt(HWND hwnd, POINT client);
// Pixels of a client rectangle within `tolerance` of a colour in every channel.
int PixelsNear(HWND hwnd, const RECT& rc, COLORREF target, int tolerance);

// A 32-bit DIB section with the first row at the top; null when none can be made.
HBITMAP TopDownDib(int width, int height, void** bits);
// The 32-bit pixels (first row at the top) that `draw` puts into a fresh width x height DIB
// selected into the DC it is given.
std::vector<DWORD> DrawnPixels(int width, int height, const std::function<void(HDC)>& draw);

// The stand-in programs (tests/fixtures/standin.cpp) in bin\, by their signer: the maker in
// English, the maker in Chinese, someone else, nobody. Only the maker's may be started.
struct SignedStandIn {
    const wchar_t* file;
    bool makerSigned;
};
extern const SignedStandIn kSignedStandIns[4];

}  // namespace testing_support
