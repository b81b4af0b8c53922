// Tamsel.exe from a test install layout, observed from this process: its window, the
// taskbar, the single instance, the forwarding runs, the guardian, the UI language and
// the password typed with the keyboard.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "input.h"
#include "tamsel_install.h"
#include "test_support.h"
#include "top_level_windows.h"

namespace {

using testing_support::BinPath;
using testing_support::ClickAt;
using testing_support::CopyTree;
using testing_support::PressChord;
using testing_support::PressKey;
using testing_support::TypeText;
using testing_support::CopyFileTo;
using testing_support::CountProcesses;
using testing_support::FileExists;
using testing_support::KillProcesses;
using testing_support::Process;
using testing_support::ReadFileBytes;
using testing_support::SeenAtMiddleOf;
using testing_support::WaitUntil;
using desktop_testing::FocusPasswordBox;
using testing_support::kDeadlineMs;
using desktop_testing::Layout;
using desktop_testing::MakeLayout;
using desktop_testing::Topmost;
using desktop_testing::WaitForDesktop;

Process StartTamsel(const std::wstring& commandLine) { return testing_support::Start(commandLine); }

BOOL CALLBACK CollectDesktopWindow(HWND hwnd, LPARAM param) {
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    if (wcscmp(title, a::kWindowTitle) == 0) reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

std::vector<HWND> DesktopWindows() {
    std::vector<HWND> found;
    EnumWindows(CollectDesktopWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// File names of the DLLs and the executable a running process has loaded, lower case.
std::vector<std::wstring> LoadedModules(DWORD pid) {
    std::vector<std::wstring> names;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, pid);
    if (snapshot == INVALID_HANDLE_VALUE) return names;
    MODULEENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry)) {
        std::wstring name = entry.szModule;
        std::transform(name.begin(), name.end(), name.begin(), ::towlower);
        names.push_back(name);
    }
    CloseHandle(snapshot);
    return names;
}

bool HasModule(const std::vector<std::wstring>& modules, const wchar_t* name) {
    return std::find(modules.begin(), modules.end(), name) != modules.end();
}

// Wine's loader refuses a DLL that the overrides of the program's image name disable
// (an empty value). Kept while the object lives; the keys it created go with it.
class DisabledDll {
public:
    DisabledDll(const wchar_t* imageName, const wchar_t* dll)
        : m_dll(dll), m_appKey(std::wstring(L"Software\\Wine\\AppDefaults\\") + imageName) {
        DWORD appDisposition = 0, overridesDisposition = 0;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, m_appKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_app,
                            &appDisposition) != ERROR_SUCCESS ||
            RegCreateKeyExW(m_app, L"DllOverrides", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_overrides,
                            &overridesDisposition) != ERROR_SUCCESS)
            return;
        m_createdApp = appDisposition == REG_CREATED_NEW_KEY;
        m_createdOverrides = overridesDisposition == REG_CREATED_NEW_KEY;
        m_set = RegSetValueExW(m_overrides, dll, 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t)) ==
                ERROR_SUCCESS;
    }
    ~DisabledDll() {
        if (m_overrides) {
            if (m_set) RegDeleteValueW(m_overrides, m_dll.c_str());
            RegCloseKey(m_overrides);
            if (m_createdOverrides) RegDeleteKeyW(m_app, L"DllOverrides");
        }
        if (m_app) {
            RegCloseKey(m_app);
            if (m_createdApp) RegDeleteTreeW(HKEY_CURRENT_USER, m_appKey.c_str());
        }
    }
    bool Set() const { return m_set; }
    DisabledDll(const DisabledDll&) = delete;
    DisabledDll& operator=(const DisabledDll&) = delete;

private:
    std::wstring m_dll;
    std::wstring m_appKey;
    HKEY m_app = nullptr;
    HKEY m_overrides = nullptr;
    bool m_createdApp = false;
    bool m_createdOverrides = false;
    bool m_set = false;
};

class TamselExeTest : public ::testing::Test {
protected:
    void SetUp() override {
        CleanUp();
        taskbar = testing_support::ShownTaskbar();
        ASSERT_NE(taskbar, nullptr) << "no Shell_TrayWnd in this prefix";
    }
    void TearDown() override {
        CleanUp();
        if (taskbar) ShowWindow(taskbar, SW_SHOW);
    }
    static void CleanUp() {
        testing_support::KillProcessesTogether({L"Tamsel.exe", L"Warvel.exe"});
        KillProcesses(L"Zelvo.exe");
        KillProcesses(L"acc.exe");
        KillProcesses(L"standin.exe");
        desktop_testing::RemoveKidSettings();
    }
    HWND taskbar = nullptr;
};

TEST_F(TamselExeTest, CoversTheScreenHidesTheTaskbarAndGivesItBackAtTheEnd) {
    const Layout layout = MakeLayout(L"exe-screen", nullptr);
    Process tamsel = StartTamsel(layout.Exe());
    ASSERT_TRUE(tamsel.Valid());
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    RECT rc = {};
    GetWindowRect(window, &rc);
    EXPECT_EQ(rc.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
    EXPECT_EQ(rc.top, GetSystemMetrics(SM_YVIRTUALSCREEN));
    EXPECT_EQ(rc.right - rc.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(rc.bottom - rc.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    EXPECT_FALSE(Topmost(window));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(taskbar); }));

    // WM_COPYDATA is consumed: the call returns and the window stays.
    const char payload[] = "hello";
    COPYDATASTRUCT data = {7, sizeof payload, const_cast<char*>(payload)};
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                  kDeadlineMs, &result),
              0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(tamsel.Wait(300), STILL_ACTIVE);

    EXPECT_TRUE(testing_support::EndSession(window));
    EXPECT_EQ(tamsel.Wait(kDeadlineMs), 0u);
    EXPECT_TRUE(IsWindowVisible(taskbar));
    EXPECT_TRUE(DesktopWindows().empty());
}

TEST_F(TamselExeTest, ASecondPlainStartEndsAndLeavesOneWindow) {
    const Layout layout = MakeLayout(L"exe-second", nullptr);
    Process first = StartTamsel(layout.Exe());
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(testing_support::RunAndWait(layout.Exe(), kDeadlineMs), 0u);
    EXPECT_EQ(DesktopWindows().size(), 1u);
    EXPECT_EQ(first.Wait(200), STILL_ACTIVE);
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(TamselExeTest, TimingRunsWithoutADesktopEndAndCreateNone) {
    const Layout layout = MakeLayout(L"exe-timing-alone", nullptr);
    for (const wchar_t* option : {L" --timeEnabled=true", L" --timeEnabled=false", L" --timeEnabled=yes"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(option)));
        EXPECT_EQ(testing_support::RunAndWait(layout.Exe() + option, kDeadlineMs), 0u);
        EXPECT_TRUE(DesktopWindows().empty());
        // It held no instance marker: a plain start after it is the desktop.
    }
    Process tamsel = StartTamsel(layout.Exe());
    EXPECT_NE(WaitForDesktop(), nullptr);
}

// The pixels of the desktop's bottom bar (password box, buttons, message line), read from
// the screen. Only the bar: other tests' windows and tooltips stay away from it. Left out:
// the password box (a caret blinks there, its border shows the focus) and another window
// that may lie over the bar. The mouse is parked first, away from every control.
constexpr int kBarRows = 100;

std::vector<DWORD> CaptureBottomBar(HWND window, HWND alsoMasked = nullptr) {
    RECT rc = {};
    GetWindowRect(window, &rc);
    SetCursorPos((rc.left + rc.right) / 2, rc.top + 2);
    EXPECT_TRUE(testing_support::WaitDrawn(window)) << "the window was not drawn after the pointer left its buttons";
    const int width = rc.right - rc.left, height = std::min<int>(kBarRows, rc.bottom - rc.top);
    const int top = rc.bottom - height;
    HDC screen = GetDC(nullptr);
    std::vector<DWORD> pixels = testing_support::DrawnPixels(
        width, height, [&](HDC dc) { BitBlt(dc, 0, 0, width, height, screen, rc.left, top, SRCCOPY); });
    ReleaseDC(nullptr, screen);

    for (HWND masked : {FindWindowExW(window, nullptr, L"Edit", nullptr), alsoMasked}) {
        if (!masked) continue;
        RECT box = {};
        GetWindowRect(masked, &box);
        // With a margin: the skin draws the box's border, which marks the focus, around it.
        constexpr LONG kMargin = 16;
        for (int y = std::max<LONG>(box.top - kMargin - top, 0); y < std::min<LONG>(box.bottom + kMargin - top, height); ++y)
            for (int x = std::max<LONG>(box.left - kMargin - rc.left, 0);
                 x < std::min<LONG>(box.right + kMargin - rc.left, width); ++x)
                pixels[static_cast<size_t>(y) * width + x] = 0;
    }
    return pixels;
}

TEST_F(TamselExeTest, TimingRunsSwitchTheRunningDesktop) {
    const Layout layout = MakeLayout(L"exe-timing", nullptr);
    // Another program's window: a rest covers it, switching timing off uncovers it.
    ASSERT_TRUE(CopyFileTo(BinPath(L"standin.exe"), layout.Browser()));
    Process other = testing_support::Start(layout.Browser());
    HWND otherWindow = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        otherWindow = FindWindowW(L"TamselTestStandin", nullptr);
        return otherWindow && IsWindowVisible(otherWindow);
    }));
    Process tamsel = StartTamsel(layout.Exe());  // no settings: no countdown
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    const std::vector<DWORD> off = CaptureBottomBar(window, otherWindow);

    // No use time at all: once timing is switched on, the rest begins at the first tick.
    desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 0, "timeRest": 5})");
    EXPECT_EQ(testing_support::RunAndWait(layout.Exe() + L" --timeEnabled=true", kDeadlineMs), 0u);
    EXPECT_EQ(DesktopWindows().size(), 1u);
    EXPECT_TRUE(WaitUntil([&] { return CaptureBottomBar(window, otherWindow) != off; })) << "no rest is shown";
    EXPECT_EQ(SeenAtMiddleOf(otherWindow), window);

    EXPECT_EQ(testing_support::RunAndWait(layout.Exe() + L" --timeEnabled=false", kDeadlineMs), 0u);
    EXPECT_EQ(DesktopWindows().size(), 1u);
    EXPECT_TRUE(WaitUntil([&] { return SeenAtMiddleOf(otherWindow) == otherWindow; }));
    EXPECT_TRUE(WaitUntil([&] { return CaptureBottomBar(window, otherWindow) == off; }))
        << "the desktop did not return to no countdown";
    EXPECT_EQ(tamsel.Wait(0), STILL_ACTIVE);
}

TEST_F(TamselExeTest, StartTrueStartsOnlyAGuardianSignedByTheMaker) {
    std::vector<testing_support::SignedStandIn> cases(std::begin(testing_support::kSignedStandIns),
                                                      std::end(testing_support::kSignedStandIns));
    cases.push_back({nullptr, false});  // no Warvel.exe at all
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? testing::PrintToString(std::wstring(c.file)) : "no Warvel.exe");
        const Layout layout = MakeLayout(L"exe-guardian", c.file);
        // A forwarding run: the guardian step runs first, then the run ends without a window.
        EXPECT_EQ(testing_support::RunAndWait(layout.Exe() + L" --start=true --timeEnabled=false", kDeadlineMs), 0u);
        const std::wstring trace = layout.Guardian() + L".trace";
        if (c.makerSigned) {
            EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(trace).find("|cwd=") != std::string::npos; }));
            const std::string line = ReadFileBytes(trace);
            EXPECT_NE(line.find("Warvel.exe --start=true|"), std::string::npos) << line;
        } else {
            testing_support::QuietWindow(1000);
            EXPECT_FALSE(FileExists(trace));
        }
        KillProcesses(L"Warvel.exe");
    }
}

// crypt32.dll serves only the publisher checks: a plain start never loads it.
TEST_F(TamselExeTest, Crypt32IsLoadedOnlyForAPublisherCheck) {
    const Layout layout = MakeLayout(L"exe-crypt32", L"standin-maker.exe");
    {
        Process tamsel = StartTamsel(layout.Exe());
        HWND window = WaitForDesktop();
        ASSERT_NE(window, nullptr);
        const std::vector<std::wstring> modules = LoadedModules(tamsel.Id());
        EXPECT_TRUE(HasModule(modules, L"duilib.dll")) << "no module list of Tamsel.exe";
        EXPECT_FALSE(HasModule(modules, L"crypt32.dll"));
        tamsel.Kill();
    }
    {
        Process tamsel = StartTamsel(layout.Exe() + L" --start=true");
        HWND window = WaitForDesktop();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(WaitUntil([] { return CountProcesses(L"Warvel.exe") == 1; })) << "guardians running: " << CountProcesses(L"Warvel.exe");
        EXPECT_TRUE(HasModule(LoadedModules(tamsel.Id()), L"crypt32.dll"));
    }
}

// oleacc.dll serves only a screen reader or a test tool that asks the window for its
// accessible objects: a plain start never loads it.
TEST_F(TamselExeTest, OleaccIsLoadedOnlyWhenTheAccessibleObjectsAreAskedFor) {
    const Layout layout = MakeLayout(L"exe-oleacc", nullptr);
    Process tamsel = StartTamsel(layout.Exe());
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(testing_support::WaitDrawn(window)) << "the desktop was not drawn";
    const std::vector<std::wstring> modules = LoadedModules(tamsel.Id());
    EXPECT_TRUE(HasModule(modules, L"duilib.dll")) << "no module list of Tamsel.exe";
    EXPECT_FALSE(HasModule(modules, L"oleacc.dll"));
    DWORD_PTR object = 0;
    ASSERT_NE(SendMessageTimeoutW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT), SMTO_ABORTIFHUNG, kDeadlineMs,
                                  &object),
              0);
    EXPECT_NE(object, 0u) << "the window did not answer for its client";
    EXPECT_TRUE(HasModule(LoadedModules(tamsel.Id()), L"oleacc.dll"));
}

// When crypt32.dll cannot be loaded the publisher check fails as a failed query would,
// and the maker-signed guardian does not start.
TEST_F(TamselExeTest, WithoutCrypt32NoGuardianStarts) {
    const Layout layout = MakeLayout(L"exe-no-crypt32", L"standin-maker.exe");
    DisabledDll crypt32(L"Tamsel.exe", L"crypt32");
    ASSERT_TRUE(crypt32.Set());
    Process tamsel = StartTamsel(layout.Exe() + L" --start=true");
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(testing_support::WaitDrawn(window)) << "the desktop was not drawn";
    testing_support::QuietWindow(1000);  // a guardian started would leave its trace
    EXPECT_FALSE(FileExists(layout.Guardian() + L".trace"));
    EXPECT_EQ(CountProcesses(L"Warvel.exe"), 0);
    EXPECT_FALSE(HasModule(LoadedModules(tamsel.Id()), L"crypt32.dll"));
    EXPECT_EQ(tamsel.Wait(0), STILL_ACTIVE);
}

TEST_F(TamselExeTest, ClosingTheDesktopEndsEveryGuardian) {
    const Layout layout = MakeLayout(L"exe-close", L"standin-maker.exe");
    const std::wstring other = testing_support::FreshTempDir(L"exe-close-other");
    ASSERT_TRUE(CopyFileTo(BinPath(L"standin.exe"), other + L"\\Warvel.exe"));
    Process extra = testing_support::Start(other + L"\\Warvel.exe --hidden");
    Process tamsel = StartTamsel(layout.Exe() + L" --start=true");
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(WaitUntil([] { return CountProcesses(L"Warvel.exe") == 2; })) << "guardians running: " << CountProcesses(L"Warvel.exe");
    EXPECT_TRUE(testing_support::EndSession(window));
    EXPECT_EQ(tamsel.Wait(kDeadlineMs), 0u);
    EXPECT_TRUE(WaitUntil([] { return CountProcesses(L"Warvel.exe") == 0; })) << "guardians running: " << CountProcesses(L"Warvel.exe");
    EXPECT_TRUE(IsWindowVisible(taskbar));
}

TEST_F(TamselExeTest, ASkinWithoutItsExitButtonEndsTamselWithoutHidingTheTaskbar) {
    const Layout layout = MakeLayout(L"exe-broken-skin", L"standin-maker.exe");
    const std::wstring skinFile = layout.app + L"\\skin\\xml\\desktopframe.xml";
    std::string xml = ReadFileBytes(skinFile);
    const size_t at = xml.find("name=\"btnOk\"");
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, 12, "name=\"gone\"");
    ASSERT_TRUE(testing_support::WriteFileBytes(skinFile, xml));

    Process tamsel = StartTamsel(layout.Exe() + L" --start=true");
    EXPECT_EQ(tamsel.Wait(kDeadlineMs), 0u);
    EXPECT_TRUE(IsWindowVisible(taskbar));
    EXPECT_TRUE(DesktopWindows().empty());
    EXPECT_TRUE(WaitUntil([] { return CountProcesses(L"Warvel.exe") == 0; })) << "guardians running: " << CountProcesses(L"Warvel.exe");
}

// --- The UI language, seen on screen ---------------------------------------------------

// --- The UI language, seen on screen ---------------------------------------------------

std::vector<DWORD> DesktopPixels(const Layout& layout) {
    Process tamsel = StartTamsel(layout.Exe());
    HWND window = WaitForDesktop();
    EXPECT_NE(window, nullptr);
    if (!window) return {};
    EXPECT_TRUE(testing_support::WaitDrawn(window)) << "the desktop was not drawn";
    std::vector<DWORD> pixels = CaptureBottomBar(window);
    EXPECT_TRUE(testing_support::EndSession(window));
    EXPECT_EQ(tamsel.Wait(kDeadlineMs), 0u);
    return pixels;
}

// Sets attribute="value" on the skin element named `control` (added when absent).
bool SetSkinAttribute(std::string& xml, const std::string& control, const std::string& attribute,
                      const std::string& value) {
    const size_t name = xml.find("name=\"" + control + "\"");
    if (name == std::string::npos) return false;
    const size_t open = xml.rfind('<', name);
    const size_t close = xml.find('>', name);
    const std::string key = " " + attribute + "=\"";
    const size_t at = xml.find(key, open);
    if (at != std::string::npos && at < close) {
        const size_t valueStart = at + key.size();
        xml.replace(valueStart, xml.find('"', valueStart) - valueStart, value);
    } else {
        xml.insert(name, attribute + "=\"" + value + "\" ");
    }
    return true;
}

// Registered once per UI language (LANG of this process, inherited by Tamsel.exe). The
// oracle: with the English captions already in the skin, an English desktop looks exactly
// as with the product skin (the program writes the same captions over both), a Chinese
// one does not (the program leaves the skin's captions).
TEST_F(TamselExeTest, LanguageDecidesTheCaptions) {
    wchar_t lang[32] = {};
    GetEnvironmentVariableW(L"LANG", lang, 32);
    const bool chinese = wcsncmp(lang, L"zh_CN", 5) == 0 || wcsncmp(lang, L"zh_TW", 5) == 0;
    EXPECT_EQ(a::IsChineseUiLanguage(GetUserDefaultUILanguage()), chinese) << "LANG=" << testing::PrintToString(std::wstring(lang));

    const Layout layout = MakeLayout(L"exe-language", nullptr);
    const std::wstring skinFile = layout.app + L"\\skin\\xml\\desktopframe.xml";
    std::string xml = ReadFileBytes(skinFile);
    ASSERT_FALSE(xml.empty());
    const std::vector<DWORD> product = DesktopPixels(layout);

    ASSERT_TRUE(SetSkinAttribute(xml, "btnOk", "text", "Exit desktop"));
    ASSERT_TRUE(SetSkinAttribute(xml, "btnOkRest", "text", "Turn off rest countdown"));
    ASSERT_TRUE(SetSkinAttribute(xml, "ebPwd", "tiptext", "Password"));
    SetSkinAttribute(xml, "lblRestTimerTip", "text", "Rest Countdown");
    SetSkinAttribute(xml, "lblUseTimerTip", "text", "Using countdown:");
    SetSkinAttribute(xml, "btnBrowser", "tooltip", "Open Zelvo");
    ASSERT_TRUE(testing_support::WriteFileBytes(skinFile, xml));
    const std::vector<DWORD> english = DesktopPixels(layout);

    ASSERT_FALSE(product.empty());
    ASSERT_EQ(product.size(), english.size());
    if (chinese) {
        EXPECT_TRUE(product != english) << "the English captions were set under a Chinese UI";
    } else {
        EXPECT_TRUE(product == english) << "the skin's Chinese captions stayed under a non-Chinese UI";
    }
}

// --- The rest notice -------------------------------------------------------------------

// A program the child is using: a focused window with a text box, lying where the notice
// shows, that counts the clicks it gets.
int g_programClicks = 0;

LRESULT CALLBACK ProgramWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LBUTTONDOWN) ++g_programClicks;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

std::wstring TextOf(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

// Registered once per UI language, like the captions test: the notice's words follow LANG.
TEST_F(TamselExeTest, RestNoticeInTheUiLanguageLeavesTheFocusAndKeysToTheChildsProgramAndGoesWhenTheRestBegins) {
    wchar_t lang[32] = {};
    GetEnvironmentVariableW(L"LANG", lang, 32);
    const bool chinese = wcsncmp(lang, L"zh_CN", 5) == 0 || wcsncmp(lang, L"zh_TW", 5) == 0;

    desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 2, "timeRest": 1})");
    const Layout layout = MakeLayout(L"exe-notice", nullptr);
    Process tamsel = StartTamsel(layout.Exe());
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(testing_support::WaitDrawn(window)) << "the desktop was not drawn";

    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Topmost, as in the typical day: under Wine a fresh desktop window may still come up
    // over windows made just after it; the notice must lie above even this one.
    HWND program = testing_support::CreateProgramWindow(
        L"ChildsProgram", L"child's program", WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE | WS_BORDER,
        RECT{work.right - 800, work.bottom - 500, work.right, work.bottom}, ProgramWindowProc);
    ASSERT_NE(program, nullptr);
    HWND box = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 400, 30, program, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    // As a person would: a click when the window does not come to the front by itself.
    for (int attempt = 0; attempt < 5 && GetForegroundWindow() != program; ++attempt) {
        SetForegroundWindow(program);
        if (!WaitUntil([&] { return GetForegroundWindow() == program; }, 1000)) ClickAt(work.right - 400, work.bottom - 100);
        WaitUntil([&] { return GetForegroundWindow() == program; }, kDeadlineMs / 5);
    }
    ASSERT_EQ(GetForegroundWindow(), program);
    SetFocus(box);
    g_programClicks = 0;

    // The use countdown, sped up: ticks of its own timer, sent from outside, until the
    // remaining time crosses one minute.
    auto tick = [&] {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, WM_TIMER, a::kUseTimerId, 0, SMTO_ABORTIFHUNG, kDeadlineMs, &result);
    };
    HWND notice = nullptr;
    for (int i = 0; i < 70 && !notice; ++i) {
        tick();
        notice = FindWindowW(a::kRestNoticeClass, nullptr);
        if (notice && !IsWindowVisible(notice)) notice = nullptr;
    }
    ASSERT_NE(notice, nullptr) << "no notice after the remaining time crossed one minute";
    DWORD owner = 0;
    GetWindowThreadProcessId(notice, &owner);
    EXPECT_EQ(owner, tamsel.Id());
    EXPECT_EQ(TextOf(notice), chinese ? L"还剩 1 分钟，然后就该休息一下啦～" : L"1 minute left, then it's time for a rest.");
    EXPECT_TRUE(Topmost(notice));
    EXPECT_FALSE(Topmost(window));

    // The child goes on typing and clicking: the program keeps the focus and gets both,
    // the click through the notice included.
    testing_support::QuietWindow(300);
    EXPECT_EQ(GetForegroundWindow(), program);
    EXPECT_EQ(GetFocus(), box);
    TypeText(L"still typing");
    EXPECT_TRUE(WaitUntil([&] { return TextOf(box) == L"still typing"; })) << "typed: " << testing::PrintToString(TextOf(box));
    RECT rc = {};
    GetWindowRect(notice, &rc);
    ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    EXPECT_TRUE(WaitUntil([] { return g_programClicks == 1; })) << "the click did not pass through the notice";
    EXPECT_EQ(GetForegroundWindow(), program);
    EXPECT_TRUE(IsWindowVisible(notice));

    // The use time runs out: the rest covers the screen and the notice is gone with it.
    for (int i = 0; i < 70 && !Topmost(window); ++i) tick();
    ASSERT_TRUE(Topmost(window)) << "no rest after the use time";
    EXPECT_FALSE(IsWindow(notice));
    DestroyWindow(program);
}

// A day in small, in real time: one minute of use and one of rest, twice. The settings file
// disappears during the first use period; every period keeps the length read at the start,
// and both rests end by themselves, each starting the browser.
TEST_F(TamselExeTest, WithTheSettingsFileGoneEveryPeriodRunsItsMinute) {
    const Layout layout = MakeLayout(L"exe-file-gone", nullptr);
    ASSERT_TRUE(CopyFileTo(BinPath(L"standin-maker.exe"), layout.Browser()));
    auto browserStarts = [&] {
        const std::string trace = ReadFileBytes(layout.Browser() + L".trace");
        int starts = 0;
        for (size_t at = trace.find("pid="); at != std::string::npos; at = trace.find("pid=", at + 1)) ++starts;
        return starts;
    };
    desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 1, "timeRest": 1})");
    Process tamsel = StartTamsel(layout.Exe());
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    DWORD_PTR ignored = 0;
    ASSERT_NE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kDeadlineMs, &ignored), 0u);
    DWORD mark = GetTickCount();
    ASSERT_TRUE(testing_support::WaitDrawn(window)) << "the desktop was not drawn";  // the file was read
    ASSERT_FALSE(Topmost(window));
    desktop_testing::RemoveKidSettings();

    // Each period lasts its minute (61 ticks); a busy machine only makes it longer. Twice
    // that is allowed before a switch counts as missing.
    constexpr DWORD kPeriodMs = 61000, kShortestMs = 55000, kLongestMs = 2 * kPeriodMs;
    struct Switch {
        const char* what;
        bool topmostAfter;
        int browserStarts;
    };
    const Switch switches[] = {
        {"the first rest begins", true, 0},
        {"the first rest ends by itself", false, 1},
        {"the second rest begins after a use period", true, 1},
        {"the second rest ends by itself", false, 2},
    };
    for (const Switch& change : switches) {
        SCOPED_TRACE(change.what);
        ASSERT_TRUE(WaitUntil([&] { return Topmost(window) == change.topmostAfter; }, kLongestMs));
        const DWORD now = GetTickCount();
        EXPECT_GE(now - mark, kShortestMs) << "the period before it was cut short";
        mark = now;
        EXPECT_TRUE(WaitUntil([&] { return browserStarts() == change.browserStarts; }))
            << browserStarts() << " browser starts";
        EXPECT_EQ(tamsel.Wait(0), STILL_ACTIVE);
    }
}

// --- The password typed by a person -----------------------------------------------------

// The guardian stand-in shows a window, which takes the focus when it appears.
void WaitForStandinWindow() {
    WaitUntil([] {
        HWND standin = FindWindowW(L"TamselTestStandin", nullptr);
        return standin && IsWindowVisible(standin) && GetForegroundWindow() == standin;
    });
}

TEST_F(TamselExeTest, TheTypedDefaultPasswordEndsTheDesktopAndTheGuardianNotTheBrowser) {
    const Layout layout = MakeLayout(L"exe-typed", L"standin-maker.exe");
    ASSERT_TRUE(CopyFileTo(BinPath(L"standin-maker.exe"), layout.Browser()));
    Process browser = testing_support::Start(layout.Browser() + L" --hidden");
    Process tamsel = StartTamsel(layout.Exe() + L" --start=true");
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([] { return CountProcesses(L"Warvel.exe") == 1; })) << "guardians running: " << CountProcesses(L"Warvel.exe");
    WaitForStandinWindow();
    EXPECT_FALSE(IsWindowVisible(taskbar));

    ASSERT_NE(FocusPasswordBox(window), nullptr);
    TypeText(L"480917");
    PressKey(VK_RETURN);
    EXPECT_EQ(tamsel.Wait(kDeadlineMs), 0u);
    EXPECT_TRUE(IsWindowVisible(taskbar));
    EXPECT_EQ(CountProcesses(L"Warvel.exe"), 0);
    EXPECT_EQ(browser.Wait(0), STILL_ACTIVE);
}

TEST_F(TamselExeTest, ATypedWrongPasswordKeepsTheDesktop) {
    const Layout layout = MakeLayout(L"exe-typed-wrong", L"standin-maker.exe");
    Process tamsel = StartTamsel(layout.Exe() + L" --start=true");
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([] { return CountProcesses(L"Warvel.exe") == 1; })) << "guardians running: " << CountProcesses(L"Warvel.exe");
    WaitForStandinWindow();
    const std::vector<DWORD> before = CaptureBottomBar(window);

    HWND edit = FocusPasswordBox(window);
    ASSERT_NE(edit, nullptr);
    TypeText(L"480916");
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return CaptureBottomBar(window) != before; })) << "no message was drawn";
    EXPECT_EQ(tamsel.Wait(0), STILL_ACTIVE);
    EXPECT_EQ(CountProcesses(L"Warvel.exe"), 1);
    EXPECT_FALSE(IsWindowVisible(taskbar));
}

// Installed under a folder with a blank, the guardian's and the browser's unquoted lines
// would resolve to "...\\exe-decoy\\acc.exe" first if the system had to find the program:
// that decoy (an unsigned stand-in that leaves a trace when it runs) never starts, the
// checked programs do, and they read the lines they always read.
TEST_F(TamselExeTest, ADecoyAtTheShorterPathNeverStartsInsteadOfTheGuardianOrTheBrowser) {
    const std::wstring decoy = testing_support::FreshTempDir(L"exe-decoy") + L"\\acc.exe";
    ASSERT_TRUE(CopyFileTo(BinPath(L"standin.exe"), decoy));
    const Layout layout = MakeLayout(L"exe-decoy\\acc dir", L"standin-maker.exe");
    ASSERT_TRUE(CopyFileTo(BinPath(L"standin-maker.exe"), layout.Browser()));
    const std::wstring quotedExe = L"\"" + layout.Exe() + L"\"";

    EXPECT_EQ(testing_support::RunAndWait(quotedExe + L" --start=true --timeEnabled=false", kDeadlineMs), 0u);
    const std::wstring guardianTrace = layout.Guardian() + L".trace";
    ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(guardianTrace).find("|cwd=") != std::string::npos; }));
    EXPECT_NE(ReadFileBytes(guardianTrace).find("acc dir\\Tamsel\\Warvel.exe --start=true|"), std::string::npos)
        << ReadFileBytes(guardianTrace);
    KillProcesses(L"Warvel.exe");

    // The browser, started when a rest is ended with the password.
    desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 0, "timeRest": 5})");
    Process tamsel = StartTamsel(quotedExe);
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Topmost(window); })) << "no rest began";
    ASSERT_NE(FocusPasswordBox(window), nullptr);
    TypeText(L"480917");
    PressKey(VK_RETURN);
    const std::wstring browserTrace = layout.Browser() + L".trace";
    ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(browserTrace).find("|cwd=") != std::string::npos; }));
    // No quotes and no arguments: the line is the path as the desktop builds it.
    const std::string browserLine = ReadFileBytes(browserTrace);
    EXPECT_NE(browserLine.find("acc dir\\Tamsel\\..\\Zelvo.exe|cwd="), std::string::npos) << browserLine;
    EXPECT_EQ(browserLine.find('"'), std::string::npos) << browserLine;

    testing_support::QuietWindow(500);
    EXPECT_FALSE(FileExists(decoy + L".trace")) << "the decoy ran: " << ReadFileBytes(decoy + L".trace");
    EXPECT_EQ(CountProcesses(L"acc.exe"), 0);
}


// --- Nothing above a rest ----------------------------------------------------------------

// Another program made topmost after the rest began (Task Manager's "Always on top", which
// Ctrl+Alt+Del reaches and no program may block): the rest goes over it again, without
// taking activation, so the password box keeps the keyboard. Within a second on a quiet
// machine; the test waits longer and prints what it saw.
TEST_F(TamselExeTest, AWindowMadeTopmostDuringARestIsCoveredAgainAndThePasswordBoxKeepsTheKeyboard) {
    desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 0, "timeRest": 5})");
    const Layout layout = MakeLayout(L"exe-topmost", nullptr);
    Process tamsel = StartTamsel(layout.Exe());
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Topmost(window); }, 10000)) << "no rest began";
    const HWND edit = FocusPasswordBox(window);
    ASSERT_NE(edit, nullptr);

    Process alwaysOnTop = testing_support::Start(L"\"" + BinPath(L"standin.exe") + L"\" --always-on-top");
    HWND other = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (HWND w : testing_support::TopLevelWindowsOf(alwaysOnTop.Id()))
            if (Topmost(w) && IsWindowVisible(w)) other = w;
        return other != nullptr;
    })) << "the always-on-top program has no topmost window";
    const DWORD start = GetTickCount();
    EXPECT_TRUE(WaitUntil([&] { return testing_support::SeenAtMiddleOf(other) == window; }, 15000))
        << "the topmost window stays over the rest";
    std::cout << "covered again within " << GetTickCount() - start << " ms of being seen topmost" << std::endl;

    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info));
    EXPECT_EQ(info.hwndFocus, edit) << "the password box lost the keyboard";
    EXPECT_EQ(GetForegroundWindow(), window);
    // The keys still reach the box.
    TypeText(L"480917");
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return !Topmost(window); }, 10000)) << "the typed password did not end the rest";
}

// --- Only the desktop's own exits close it ----------------------------------------------

// With no guardian to swallow Alt+F4, every close request from outside is refused.
TEST_F(TamselExeTest, CloseRequestsFromOutsideLeaveTheDesktopRunning) {
    const Layout layout = MakeLayout(L"exe-refuse-close", nullptr);
    Process tamsel = StartTamsel(layout.Exe());
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(taskbar); }));
    const struct {
        const char* name;
        void (*request)(HWND);
    } requests[] = {
        {"WM_CLOSE posted", [](HWND w) { PostMessageW(w, WM_CLOSE, 0, 0); }},
        {"WM_CLOSE posted with IDCLOSE", [](HWND w) { PostMessageW(w, WM_CLOSE, IDCLOSE, 0); }},
        {"WM_CLOSE sent",
         [](HWND w) {
             DWORD_PTR ignored = 0;
             SendMessageTimeoutW(w, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, kDeadlineMs, &ignored);
         }},
        {"SC_CLOSE", [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4 typed",
         [](HWND w) {
             ASSERT_NE(FocusPasswordBox(w), nullptr);
             PressChord({VK_MENU, VK_F4});
         }},
        {"Alt+F4 typed with a button focused",
         [](HWND w) {
             ASSERT_NE(FocusPasswordBox(w), nullptr);
             PressKey(VK_TAB);  // to "btnOk": the keys now go to the desktop window itself
             PressChord({VK_MENU, VK_F4});
         }},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.name);
        r.request(window);
        testing_support::QuietWindow(1000);
        EXPECT_EQ(tamsel.Wait(0), STILL_ACTIVE);
        EXPECT_TRUE(IsWindow(window));
        EXPECT_FALSE(IsWindowVisible(taskbar));
    }
}

// "how": 0 the default password typed into the box and Enter, 1 Shift+Tab from the box to
// the test skin's "SysClose" and Space.
TEST_F(TamselExeTest, ThePasswordExitAndSysCloseStillCloseIt) {
    for (int how : {0, 1}) {
        SCOPED_TRACE(how == 0 ? "password" : "SysClose");
        const Layout layout = MakeLayout(L"exe-own-exit", nullptr, L"test-skin");
        Process tamsel = StartTamsel(layout.Exe());
        HWND window = WaitForDesktop();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(taskbar); }));
        ASSERT_NE(FocusPasswordBox(window), nullptr);
        if (how == 0) {
            TypeText(L"480917");
            PressKey(VK_RETURN);
        } else {
            PressChord({VK_SHIFT, VK_TAB});
            PressKey(VK_SPACE);
        }
        EXPECT_EQ(tamsel.Wait(kDeadlineMs), 0u);
        EXPECT_TRUE(IsWindowVisible(taskbar));
        EXPECT_TRUE(DesktopWindows().empty());
    }
}

// Log-off and shut-down are never blocked, and the teardown runs before the process goes.
TEST_F(TamselExeTest, LogOffIsAllowedAndRunsTheTeardown) {
    const Layout layout = MakeLayout(L"exe-logoff", nullptr);
    const std::wstring other = testing_support::FreshTempDir(L"exe-logoff-guardian");
    ASSERT_TRUE(CopyFileTo(BinPath(L"standin.exe"), other + L"\\Warvel.exe"));
    Process guardian = testing_support::Start(other + L"\\Warvel.exe --hidden");
    ASSERT_TRUE(WaitUntil([] { return CountProcesses(L"Warvel.exe") == 1; })) << "guardians running: " << CountProcesses(L"Warvel.exe");
    Process tamsel = StartTamsel(layout.Exe());
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(taskbar); }));

    for (LPARAM reason : {LPARAM(0), LPARAM(ENDSESSION_LOGOFF)}) {
        DWORD_PTR answer = 0;
        ASSERT_NE(SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, reason, SMTO_ABORTIFHUNG, kDeadlineMs, &answer), 0);
        EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
    }
    // A log-off that another program cancelled ends nothing.
    DWORD_PTR ignored = 0;
    ASSERT_NE(SendMessageTimeoutW(window, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, kDeadlineMs, &ignored), 0);
    testing_support::QuietWindow(500);
    EXPECT_EQ(tamsel.Wait(0), STILL_ACTIVE);
    EXPECT_FALSE(IsWindowVisible(taskbar));
    EXPECT_EQ(CountProcesses(L"Warvel.exe"), 1);

    ASSERT_NE(SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, kDeadlineMs, &ignored), 0);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(taskbar) != FALSE; }));
    EXPECT_EQ(guardian.Wait(kDeadlineMs), 0u);
    EXPECT_EQ(tamsel.Wait(kDeadlineMs), 0u);
}

}  // namespace
