// A typical day, end to end, with the shipped Tamsel.exe, the signed Warvel.exe, the UI
// library and the product skin in an install layout, a signed stand-in browser in the parent
// folder and a real kid settings file: the guardian starts and blocks keys, the browser
// button opens the browser, the use time runs out into a rest, the rest ends and the browser
// starts again, and the parent's password ends it all.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "UIlib.h"
#include "tamsel_install.h"
#include "input.h"
#include "test_support.h"
#include "top_level_windows.h"

namespace {

using namespace testing_support;

constexpr wchar_t kTitle[] = L"Zelvo/TamselDesktop";
constexpr wchar_t kPassword[] = L"sunflower7";

std::wstring SettingsFile() { return LocalAppData() + L"\\Zelvo\\User Data\\Kid Settings"; }

// MD5 of the ASCII password, computed by the system's crypto provider, not by the product.
std::string Md5Hex(const std::string& bytes) {
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    std::string hex;
    if (CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
        CryptCreateHash(provider, CALG_MD5, 0, 0, &hash) &&
        CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0)) {
        BYTE digest[16];
        DWORD size = sizeof digest;
        if (CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0)) {
            static const char kHex[] = "0123456789abcdef";
            for (BYTE b : digest) {
                hex += kHex[b >> 4];
                hex += kHex[b & 15];
            }
        }
    }
    if (hash) CryptDestroyHash(hash);
    if (provider) CryptReleaseContext(provider, 0);
    return hex;
}

// Where the product skin puts a control on this screen: the same skin laid out by the same
// library in a window of the desktop's size, with the bottom bar as high as the taskbar.
class SkinProbe : public DuiLib::CBaseWnd {
public:
    DuiLib::CStdString GetSkinFile() override { return L"\\xml\\desktopframe.xml"; }
    RECT PositionOf(const wchar_t* name) {
        DuiLib::CControlUI* control = m_PaintManager.FindControl(name);
        return control ? control->GetPos() : RECT{};
    }
    void SetBottomHeight(int cy) {
        if (DuiLib::CControlUI* bottom = m_PaintManager.FindControl(L"lytBottom")) bottom->SetFixedHeight(cy);
    }
};

RECT ControlRectOnScreen(const std::wstring& skinDir, const wchar_t* name, HWND taskbar) {
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    DuiLib::CPaintManagerUI::SetResourcePath(skinDir.c_str());
    SkinProbe* probe = new SkinProbe;
    HWND hwnd = probe->CreateWnd(nullptr, L"skin probe", L"skin_probe", DuiLib::kWindowPopup);
    if (!hwnd) return RECT{};
    RECT bar = {};
    if (GetWindowRect(taskbar, &bar) && bar.bottom - bar.top > 0) probe->SetBottomHeight(bar.bottom - bar.top);
    SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN),
                 GetSystemMetrics(SM_CYVIRTUALSCREEN), SWP_NOACTIVATE);
    RECT rc = probe->PositionOf(name);
    DestroyWindow(hwnd);  // the library deletes the probe
    PumpQueued();
    return rc;
}

// A focused window of this process that records the keys it receives.
std::vector<WPARAM> g_keysSeen;

LRESULT CALLBACK KeyWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) g_keysSeen.push_back(wp);
    if (msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP || msg == WM_SYSCHAR) return 0;  // no Alt+F4 close
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND CreateKeyWindow() {
    HWND hwnd = testing_support::CreateProgramWindow(L"TypicalDayKeys", L"keys", WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE,
                                                     RECT{900, 40, 1100, 140}, KeyWindowProc);
    EXPECT_TRUE(testing_support::TakeForeground(hwnd)) << "the key window did not take the focus";
    return hwnd;
}

bool Seen(WPARAM key) {
    for (WPARAM k : g_keysSeen)
        if (k == key) return true;
    return false;
}

bool Topmost(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

int LineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

bool IsBrowserWindow(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return wcscmp(name, L"TamselTestStandin") == 0 && IsWindowVisible(hwnd);
}

BOOL CALLBACK CountBrowserWindow(HWND hwnd, LPARAM count) {
    if (IsBrowserWindow(hwnd)) ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int VisibleBrowserWindows() {
    int count = 0;
    EnumWindows(CountBrowserWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

void EndStrays() {
    KillProcessesTogether({L"Tamsel.exe", L"Warvel.exe"});
    KillProcesses(L"Zelvo.exe");
}

// Whatever way the test ends, nothing of the day is left running: a process left behind
// would also hold the test runner's output pipe open.
struct DayCleanup {
    DayCleanup() { EndStrays(); }
    ~DayCleanup() {
        EndStrays();
        DeleteFileW(SettingsFile().c_str());
        testing_support::ShownTaskbar(0);
    }
};

TEST(TypicalDay, GuardianBrowserUseRestAndThePasswordExit) {
    DayCleanup cleanup;
    const HWND taskbar = testing_support::ShownTaskbar();
    ASSERT_NE(taskbar, nullptr) << "no Shell_TrayWnd in this prefix";

    // <parent>\Zelvo.exe and <parent>\Tamsel\{Tamsel.exe, Warvel.exe, DuiLib.dll, skin\}.
    const std::wstring parent = FreshTempDir(L"typical-day");
    const std::wstring app = parent + L"\\Tamsel";
    CreateDirectoryW(app.c_str(), nullptr);
    for (const wchar_t* file : {L"Tamsel.exe", L"Warvel.exe", L"DuiLib.dll"})
        ASSERT_TRUE(CopyFileTo(BinPath(file), app + L"\\" + file)) << file;
    ASSERT_TRUE(CopyTree(BinPath(L"skin"), app + L"\\skin"));
    const std::wstring browser = parent + L"\\Zelvo.exe";
    ASSERT_TRUE(CopyFileTo(BinDir() + L"\\..\\demo-browser\\Zelvo.exe", browser));

    // One minute of use, one of rest, and a password of the parent's own.
    const std::wstring settingsDir = LocalAppData() + L"\\Zelvo\\User Data";
    SHCreateDirectoryExW(nullptr, settingsDir.c_str(), nullptr);
    const std::string settings = "{\"mdPwd\":\"" + Md5Hex("sunflower7") +
                                 "\",\"timeEnabled\":true,\"timeUse\":1,\"timeRest\":1}";
    ASSERT_TRUE(WriteFileBytes(SettingsFile(), settings));

    // Morning: the desktop starts its guardian, which passes the publisher check.
    Process tamsel = Start(app + L"\\Tamsel.exe --start=true", app.c_str());
    ASSERT_TRUE(tamsel.Valid());
    HWND desktop = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (desktop = FindWindowW(nullptr, kTitle)) && IsWindowVisible(desktop); }));
    ASSERT_TRUE(WaitUntil([] { return CountProcesses(L"Warvel.exe") == 1; })) << "guardians running: " << CountProcesses(L"Warvel.exe");
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(taskbar); }));
    EXPECT_FALSE(Topmost(desktop));

    // The guardian swallows the Windows key, F1 and F4 but lets letters through.
    ASSERT_TRUE(WaitGuardModeRunning()) << "the guardian did not come to guard mode";
    HWND keys = CreateKeyWindow();
    PressKey(VK_LWIN);
    PressKey(VK_F1);
    PressChord({VK_MENU, VK_F4});
    PressKey('A');
    ASSERT_TRUE(WaitUntil([] { return Seen('A'); }));
    EXPECT_FALSE(Seen(VK_LWIN));
    EXPECT_FALSE(Seen(VK_F1));
    EXPECT_FALSE(Seen(VK_F4));
    DestroyWindow(keys);
    PumpQueued();

    // The child opens the browser with the big button.
    const RECT button = ControlRectOnScreen(app + L"\\skin", L"btnBrowser", taskbar);
    ASSERT_GT(button.right - button.left, 0) << "btnBrowser not found in the product skin";
    ClickAt((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    const std::wstring trace = browser + L".trace";
    ASSERT_TRUE(WaitUntil([&] { return LineCount(ReadFileBytes(trace)) == 1; }));

    // The use time runs out: the desktop covers everything for the rest.
    ASSERT_TRUE(WaitUntil([&] { return Topmost(desktop); }, 60000 + kDeadlineMs)) << "no rest after one minute of use";
    EXPECT_EQ(tamsel.Wait(0), static_cast<DWORD>(STILL_ACTIVE));

    // The rest ends: back to the bottom, and the browser is started again.
    ASSERT_TRUE(WaitUntil([&] { return !Topmost(desktop); }, 60000 + kDeadlineMs)) << "the rest did not end";
    EXPECT_TRUE(WaitUntil([&] { return LineCount(ReadFileBytes(trace)) == 2; }));
    EXPECT_FALSE(IsWindowVisible(taskbar));
    // The new browser window (its trace's last line names its process) takes the focus when
    // it shows: the parent clicks after that.
    EXPECT_TRUE(WaitUntil([] { return VisibleBrowserWindows() == 2; }));
    const std::string lines = ReadFileBytes(trace);
    const size_t lastPid = lines.rfind("pid=");
    const DWORD newBrowser = lastPid == std::string::npos ? 0 : std::strtoul(lines.c_str() + lastPid + 4, nullptr, 10);
    EXPECT_TRUE(WaitUntil([&] {
        DWORD owner = 0;
        GetWindowThreadProcessId(GetForegroundWindow(), &owner);
        return owner == newBrowser && IsBrowserWindow(GetForegroundWindow());
    })) << "the new browser window did not take the focus";

    // Evening: the parent types the password and presses Enter. As a person would, the
    // parent types it again when the box does not show it all (on a loaded machine a
    // late activation of the new browser window can take the focus while typing).
    HWND edit = FindWindowExW(desktop, nullptr, L"Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    auto typed = [&] {
        wchar_t text[64] = {};
        SendMessageW(edit, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
        return std::wstring(text);
    };
    auto foreground = [] {
        wchar_t title[128] = {};
        GetWindowTextW(GetForegroundWindow(), title, 128);
        return std::wstring(title);
    };
    std::string attempts;
    for (int attempt = 0; attempt < 3 && typed() != kPassword; ++attempt) {
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        ASSERT_EQ(desktop_testing::FocusPasswordBox(desktop), edit) << "the password box did not take the focus";
        TypeText(kPassword);
        WaitUntil([&] { return typed() == kPassword || GetForegroundWindow() != desktop; }, kDeadlineMs / 3);
        attempts += " " + testing::PrintToString(typed()) + " (foreground " + testing::PrintToString(foreground()) + ")";
    }
    ASSERT_EQ(typed(), kPassword) << "the password box did not get the keys:" << attempts;
    // The next use period is one minute too: a rest begun by now would take the Enter.
    ASSERT_FALSE(Topmost(desktop)) << "the next rest began before the password was typed:" << attempts;
    PressKey(VK_RETURN);

    EXPECT_EQ(tamsel.Wait(kDeadlineMs), 0u);
    EXPECT_TRUE(IsWindowVisible(taskbar));
    EXPECT_TRUE(WaitUntil([] { return CountProcesses(L"Warvel.exe") == 0; })) << "guardians running: " << CountProcesses(L"Warvel.exe");
    EXPECT_GE(CountProcesses(L"Zelvo.exe"), 1) << "the browser is the child's: it keeps running";
}

}  // namespace
