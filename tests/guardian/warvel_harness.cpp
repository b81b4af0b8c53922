#include "warvel_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace warvel_harness {

using testing_support::Process;

std::wstring WarvelPath() { return testing_support::BinPath(L"Warvel.exe"); }

// The program path goes in as the application name, so the command line holds only the arguments.
// CreateProcessW needs writable buffers for the command line and lpDesktop, hence the copies. On
// failure an empty Process is returned, and only the process handle is kept.
Process StartWarvelBare(const std::wstring& arguments, const wchar_t* desktop) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    std::wstring desktopName = desktop ? desktop : L"";
    if (desktop) si.lpDesktop = &desktopName[0];
    PROCESS_INFORMATION pi = {};
    std::vector<wchar_t> line(arguments.begin(), arguments.end());
    line.push_back(L'\0');
    const std::wstring path = WarvelPath();
    if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return Process();
    CloseHandle(pi.hThread);
    return Process(pi.hProcess, pi.dwProcessId);
}

void WaitForDesktopProcess() {
    // The call is made for its effect of bringing up Wine's desktop process from this process; its
    // result is unused.
    GetDesktopWindow();
    WaitForTaskbar();
}

// CreateEventW opens an existing event of the same name without applying the initial state.
// ResetEvent therefore clears a signal left by an earlier shell. Ready holds only if the shell
// started and signalled within 10 seconds.
FakeShell::FakeShell(const std::wstring& options) {
    WaitForDesktopProcess();
    m_shownLate = CreateEventW(nullptr, TRUE, FALSE, L"TamselTestFakeShellShownLate");
    if (m_shownLate) ResetEvent(m_shownLate);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, L"TamselTestFakeShellReady");
    // Without the ready event no shell is started, and Ready stays false.
    if (!ready) return;
    ResetEvent(ready);
    m_process = testing_support::Start(L"\"" + testing_support::BinPath(L"fake_shell.exe") + L"\" " + options);
    m_ready = m_process.Valid() && WaitForSingleObject(ready, 10000) == WAIT_OBJECT_0;
    CloseHandle(ready);
}

FakeShell::~FakeShell() {
    m_process.Kill();
    if (m_shownLate) CloseHandle(m_shownLate);
}

// This is false when the event could not be created, so the caller sees a timeout.
bool FakeShell::WaitForLateShow(DWORD timeoutMs) const {
    return m_shownLate && WaitForSingleObject(m_shownLate, timeoutMs) == WAIT_OBJECT_0;
}

namespace {
// EnumWindows passes the result vector through the LPARAM. Returning TRUE keeps the enumeration
// going over every top-level window.
BOOL CALLBACK CollectTaskbar(HWND window, LPARAM found) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wstring(name) == L"Shell_TrayWnd" || std::wstring(name) == L"Shell_SecondaryTrayWnd")
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}
}  // namespace

std::vector<HWND> TaskbarWindows() {
    std::vector<HWND> found;
    EnumWindows(CollectTaskbar, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool GuardianWatching() { return FindWindowW(L"ZelvoWarvelShellWatch", nullptr) != nullptr; }

// Keeps only the taskbars whose window belongs to processId.
std::vector<HWND> TaskbarWindowsOf(DWORD processId) {
    std::vector<HWND> found;
    for (HWND w : TaskbarWindows()) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == processId) found.push_back(w);
    }
    return found;
}

// ASSERT returns from this void function only, so the caller must check for a fatal failure
// itself.
void FindShellWindows(const FakeShell& shell, HWND* icons, HWND* taskbar) {
    ASSERT_TRUE(shell.Ready());
    *icons = IconView();
    *taskbar = WaitForTaskbar();
    ASSERT_NE(*icons, nullptr);
    ASSERT_NE(*taskbar, nullptr);
}

// Each search starts after the previous match, walking every top-level window of the class.
std::vector<HWND> SecondaryTaskbars() {
    std::vector<HWND> found;
    for (HWND taskbar = FindWindowExW(nullptr, nullptr, L"Shell_SecondaryTrayWnd", nullptr); taskbar;
         taskbar = FindWindowExW(nullptr, taskbar, L"Shell_SecondaryTrayWnd", nullptr))
        found.push_back(taskbar);
    return found;
}

namespace {
BOOL CALLBACK CollectListView(HWND child, LPARAM found) {
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    if (std::wstring(name) == L"SysListView32") reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
    return TRUE;
}
}  // namespace

// EnumChildWindows visits descendants at every depth, so nested list views are found too.
std::vector<HWND> ListViewsBelow(const wchar_t* topClass) {
    std::vector<HWND> found;
    for (HWND top = FindWindowExW(nullptr, nullptr, topClass, nullptr); top;
         top = FindWindowExW(nullptr, top, topClass, nullptr))
        EnumChildWindows(top, CollectListView, reinterpret_cast<LPARAM>(&found));
    return found;
}


// The copies are named Tamsel.exe in a fresh directory, which makes Running, counting by that
// name, see them. The wait's result is ignored, and callers check Running instead.
KidDesktopStandIns::KidDesktopStandIns(int count) {
    const std::wstring dir = testing_support::FreshTempDir(L"guardian-kid-desktop");
    const std::wstring path = dir + L"\\Tamsel.exe";
    testing_support::CopyFileTo(testing_support::BinPath(L"standin.exe"), path);
    for (int i = 0; i < count; ++i) m_processes.push_back(testing_support::Start(L"\"" + path + L"\" --hidden"));
    // Each has made its hidden window: ending one earlier could leave Wine's desktop process
    // half started and holding the test's output open.
    testing_support::WaitUntil([&] { return Running() == count && StandInWindows() == count; });
}

// Counts windows by both class and title.
int KidDesktopStandIns::StandInWindows() {
    int windows = 0;
    for (HWND w = FindWindowExW(nullptr, nullptr, L"TamselTestStandin", L"Stand-in Tamsel.exe"); w;
         w = FindWindowExW(nullptr, w, L"TamselTestStandin", L"Stand-in Tamsel.exe"))
        ++windows;
    return windows;
}

// Only these processes are killed, although Running counts every Tamsel.exe.
KidDesktopStandIns::~KidDesktopStandIns() {
    for (Process& process : m_processes) process.Kill();
}

int KidDesktopStandIns::Running() const { return testing_support::CountProcesses(L"Tamsel.exe"); }

// A scan code is filled in from the virtual key, and both Windows keys carry the extended-key
// flag.
INPUT Key(WORD virtualKey, bool release) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    if (release) input.ki.dwFlags |= KEYEVENTF_KEYUP;
    if (virtualKey == VK_LWIN || virtualKey == VK_RWIN) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return input;
}

// One SendInput call inserts the whole batch into the input stream without other input between its
// events. SendInput takes a non-const array, hence the copy.
void Inject(const std::vector<INPUT>& events) {
    if (events.empty()) return;
    std::vector<INPUT> copy(events);
    SendInput(static_cast<UINT>(copy.size()), copy.data(), sizeof(INPUT));
}

void PressHotKey() {
    Inject({Key(VK_CONTROL, false), Key(VK_MENU, false), Key('K', false), Key('K', true), Key(VK_MENU, true),
            Key(VK_CONTROL, true)});
}

// Each round presses the hot key, then waits up to 500 ms. The unsigned tick difference stays
// correct across wraparound. With a 10000 ms timeout there are about twenty rounds, after which
// STILL_ACTIVE is returned.
DWORD EndWithHotKey(Process& guardian, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        PressHotKey();
        const DWORD code = guardian.Wait(500);
        if (code != STILL_ACTIVE || GetTickCount() - start >= timeoutMs) return code;
    }
}

namespace {
// F8 is in no key case, so its messages cannot be mistaken for a tested key.
constexpr WORD kSentinelKey = VK_F8;
const wchar_t kKeyTargetClass[] = L"GuardianTestKeyTarget";
}  // namespace

// Messages that arrive before the pointer is stored find no object and are not recorded.
KeyTarget::KeyTarget() {
    m_window = testing_support::CreateProgramWindow(kKeyTargetClass, L"Guardian key target", 0, WS_OVERLAPPEDWINDOW,
                                                    RECT{300, 300, 620, 500}, WndProc);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(m_window, SW_SHOW);
    testing_support::WaitDrawn(m_window);
}

// The pointer is cleared first so that messages sent during destruction do not touch this object.
KeyTarget::~KeyTarget() {
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
}

// Requires both foreground activation and keyboard focus.
bool KeyTarget::Focused() const { return GetForegroundWindow() == m_window && GetFocus() == m_window; }

// Makes up to ten attempts, each waiting a tenth of the deadline. After that the current focus
// state is returned.
bool KeyTarget::TakeFocus() {
    for (int attempt = 0; attempt < 10; ++attempt) {
        SetForegroundWindow(m_window);
        SetFocus(m_window);
        if (testing_support::WaitUntil([&] { return Focused(); }, testing_support::kDeadlineMs / 10)) return true;
        // Another process's window was activated (the taskbar shown by the guardian):
        // an activating show brings ours back.
        ShowWindow(m_window, SW_HIDE);
        ShowWindow(m_window, SW_SHOW);
    }
    return Focused();
}

// The record and the close count are cleared before each injection, so only this attempt's keys
// count. A loss of focus before the sentinel's release starts a new attempt, up to three. The
// result stops at the sentinel's first message.
std::vector<KeyTarget::Received> KeyTarget::Type(const std::vector<INPUT>& events) {
    // The activation that follows showing the taskbar can arrive late and take the focus
    // away mid-way: the sentinel reaching us shows that the focus stayed.
    for (int attempt = 0; attempt < 3; ++attempt) {
        TakeFocus();
        m_received.clear();
        m_closeRequests = 0;
        Inject(events);
        Inject({Key(kSentinelKey, false), Key(kSentinelKey, true)});
        // Keys that went elsewhere while the focus was away are typed again.
        testing_support::WaitUntil([&] { return HasRelease(m_received, kSentinelKey) || !Focused(); });
        if (!HasRelease(m_received, kSentinelKey)) continue;
        std::vector<Received> received;
        for (const Received& r : m_received) {
            if (r.virtualKey == kSentinelKey) break;
            received.push_back(r);
        }
        return received;
    }
    // When all three attempts failed, the result is empty, so HasRelease is false for the caller.
    return {};
}

LRESULT CALLBACK KeyTarget::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<KeyTarget*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // For key messages the wParam is the virtual key.
        if (self) self->m_received.push_back({msg, static_cast<WORD>(wp)});
        break;
    case WM_SYSCOMMAND:
        // A lone Alt would enter the menu loop and eat the keys that follow.
        if ((wp & 0xFFF0) == SC_KEYMENU) return 0;
        break;
    case WM_CLOSE:
        if (self) ++self->m_closeRequests;
        // Returning without DefWindowProcW keeps the window open and only counts the request.
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

bool Has(const std::vector<KeyTarget::Received>& received, UINT message, WORD virtualKey) {
    return std::any_of(received.begin(), received.end(),
                       [&](const KeyTarget::Received& r) { return r.message == message && r.virtualKey == virtualKey; });
}

// Keys pressed with Alt held arrive as system key messages, so both forms count.
bool HasPress(const std::vector<KeyTarget::Received>& received, WORD virtualKey) {
    return Has(received, WM_KEYDOWN, virtualKey) || Has(received, WM_SYSKEYDOWN, virtualKey);
}

bool HasRelease(const std::vector<KeyTarget::Received>& received, WORD virtualKey) {
    return Has(received, WM_KEYUP, virtualKey) || Has(received, WM_SYSKEYUP, virtualKey);
}

// Each poll types F1 and counts as blocked only when the release arrived without the press. An
// empty result from lost focus therefore never counts.
bool WaitUntilKeysBlocked(KeyTarget& target, DWORD timeoutMs) {
    return testing_support::WaitUntil(
        [&] {
            auto received = target.Type({Key(VK_F1, false), Key(VK_F1, true)});
            return HasRelease(received, VK_F1) && !HasPress(received, VK_F1);
        },
        timeoutMs);
}

}  // namespace warvel_harness
