#include "frame_fixture.h"

#include <shlobj.h>

#include "test_support.h"

namespace desktop_testing {

using testing_support::BinDir;
using testing_support::LocalAppData;

std::wstring TestSkinDir() { return BinDir() + L"\\test-skin"; }

void UseSkin(const std::wstring& skinDir) {
    // Both values are set through static calls, so a skin chosen here holds for every later Open
    // in the process until UseSkin runs again.
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    DuiLib::CPaintManagerUI::SetResourcePath(skinDir.c_str());
}

std::wstring KidSettingsFile() { return LocalAppData() + L"\\Zelvo\\User Data\\Kid Settings"; }

void WriteKidSettings(const std::string& bytes) {
    const std::wstring folder = LocalAppData() + L"\\Zelvo\\User Data";
    // The result is ignored: a folder that already exists is fine, and a real failure shows in the
    // write assertion that follows.
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    ASSERT_TRUE(testing_support::WriteFileBytes(KidSettingsFile(), bytes));
}

void RemoveKidSettings() { testing_support::RemoveTree(KidSettingsFile()); }

std::wstring BrowserPath() {
    const std::wstring relative = BinDir() + L"\\..\\Zelvo.exe";
    wchar_t full[MAX_PATH] = {};
    // Collapses the ".." into an absolute path. If the call fails, full stays zeroed and an empty
    // path is returned.
    GetFullPathNameW(relative.c_str(), MAX_PATH, full, nullptr);
    return full;
}

void PlaceBrowser(const std::wstring& standinName) {
    // The old copy and its trace go first, so BrowserStarts counts only starts of this copy.
    RemoveBrowser();
    ASSERT_TRUE(testing_support::CopyFileTo(testing_support::BinPath(standinName), BrowserPath()));
}

void RemoveBrowser() {
    // A running copy keeps its image file locked, so it is ended before the deletes.
    testing_support::KillProcesses(L"Zelvo.exe");
    DeleteFileW(BrowserPath().c_str());
    DeleteFileW((BrowserPath() + L".trace").c_str());
}

void StartStandInGuardian(const wchar_t* folder, testing_support::Process* guardian) {
    const std::wstring dir = testing_support::FreshTempDir(folder);
    ASSERT_TRUE(testing_support::CopyFileTo(testing_support::BinPath(L"standin.exe"), dir + L"\\Warvel.exe"));
    *guardian = testing_support::Start(dir + L"\\Warvel.exe --hidden");
    ASSERT_TRUE(guardian->Valid());
    // Waits for exactly one such process. SetUp has already ended any earlier copies.
    ASSERT_TRUE(testing_support::WaitUntil([] { return testing_support::CountProcesses(L"Warvel.exe") == 1; }));
}

int BrowserStarts() {
    const std::string trace = testing_support::ReadFileBytes(BrowserPath() + L".trace");
    int starts = 0;
    // Counts each "pid=" occurrence and resumes the search one past the last hit; a trace with two
    // start lines gives 2.
    for (size_t at = trace.find("pid="); at != std::string::npos; at = trace.find("pid=", at + 1)) ++starts;
    return starts;
}

PumpResult PumpUntilGone(HWND hwnd, DWORD timeoutMs) {
    PumpResult result;
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is recorded and skipped, not dispatched, so pumping goes on until the window
            // is gone or the deadline passes.
            if (msg.message == WM_QUIT) {
                result.quitPosted = true;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        result.windowGone = !IsWindow(hwnd);
        // The unsigned DWORD subtraction stays correct even when GetTickCount wraps around between
        // start and now.
        if (result.windowGone || GetTickCount() - start >= timeoutMs) break;
        // Blocks for up to 10 ms or until input or a message arrives, instead of spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    // The quit message is posted from the destructor, after the window is gone.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) result.quitPosted = true;
    return result;
}

void DesktopFrameTest::SetUp() {
    UseSkin(TestSkinDir());
    RemoveKidSettings();
    RemoveBrowser();
    testing_support::KillProcesses(L"Warvel.exe");
}

void DesktopFrameTest::TearDown() {
    // A window the test already closed is skipped, since the library has deleted its frame.
    if (hwnd && IsWindow(hwnd)) Close();
    frame = nullptr;
    hwnd = nullptr;
    RemoveKidSettings();
    RemoveBrowser();
    testing_support::KillProcesses(L"Warvel.exe");
}

void DesktopFrameTest::Open() {
    // Allocated with plain new: once a window exists, the library deletes the frame when the
    // window is destroyed, so the fixture must not delete it then.
    frame = new a::DesktopFrame;
    hwnd = frame->CreateWnd(nullptr, a::kWindowTitle, L"kid_float", DuiLib::kWindowDesktop);
    if (!hwnd || !IsWindow(hwnd)) {
        // Without a window the library never takes the frame over.
        if (!hwnd) delete frame;
        // When hwnd is set but is no longer a window, the frame is not deleted here. Both pointers
        // are cleared either way, so TearDown skips Close.
        frame = nullptr;
        hwnd = nullptr;
        // FAIL returns from Open only. A test that goes on sees null pointers, and Control then
        // returns null.
        FAIL() << "no desktop window was created";
    }
}

PumpResult DesktopFrameTest::Close() {
    PumpResult result;
    if (hwnd && IsWindow(hwnd)) {
        DestroyWindow(hwnd);
        // The destroy is completed through the message loop, so the result tells whether the
        // window went away and whether WM_QUIT came.
        result = PumpUntilGone(hwnd, testing_support::kDeadlineMs);
    }
    frame = nullptr;
    hwnd = nullptr;
    return result;
}

PumpResult DesktopFrameTest::WaitClosed(DWORD timeoutMs) {
    PumpResult result = PumpUntilGone(hwnd, timeoutMs);
    // If the deadline passed with the window still alive, the pointers are kept so TearDown can
    // still close it.
    if (result.windowGone) {
        frame = nullptr;
        hwnd = nullptr;
    }
    return result;
}

DuiLib::CControlUI* DesktopFrameTest::Control(const wchar_t* name) const {
    return frame ? frame->FindControl(name) : nullptr;
}

std::wstring DesktopFrameTest::Text(const wchar_t* name) const {
    DuiLib::CControlUI* control = Control(name);
    // An absent control yields "<missing>", so a text comparison fails with a readable value
    // instead of dereferencing null.
    return control ? std::wstring(control->GetText().GetData()) : std::wstring(L"<missing>");
}

bool DesktopFrameTest::Visible(const wchar_t* name) const {
    DuiLib::CControlUI* control = Control(name);
    return control && control->IsVisible();
}

bool DesktopFrameTest::Topmost() const {
    return (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void DesktopFrameTest::Tick(UINT_PTR timerId, int count) {
    // SendMessage delivers each tick before it returns. The loop stops early if a tick closes the
    // window.
    for (int i = 0; i < count && hwnd && IsWindow(hwnd); ++i) SendMessageW(hwnd, WM_TIMER, timerId, 0);
}

bool DesktopFrameTest::TimerRunning(UINT_PTR timerId) const {
    // KillTimer fails when no such timer exists, which is the "not running" answer. On success the
    // timer is restarted at a::kTickMs, so a probe also restarts its period.
    if (!KillTimer(hwnd, timerId)) return false;
    SetTimer(hwnd, timerId, a::kTickMs, nullptr);
    return true;
}

void DesktopFrameTest::Click(const wchar_t* name) {
    DuiLib::TNotifyUI msg = {};
    msg.nType = DuiLib::kNotifyClick;
    msg.pSender = Control(name);
    // ASSERT returns from Click only, so Notify is never reached with a null sender.
    ASSERT_NE(msg.pSender, nullptr) << "no control named " << testing::PrintToString(std::wstring(name));
    msg.dwTimestamp = GetTickCount();
    frame->Notify(msg);
}

}  // namespace desktop_testing
