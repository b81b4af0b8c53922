// The shell restarted while the kid desktop or the guardian runs: a stand-in shell comes
// back with new, shown taskbars (and new desktop icons) and announces them with
// "TaskbarCreated", as Explorer does. The running programs hide them again at once, and
// what ends them shows the new ones.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "input.h"
#include "tamsel_install.h"
#include "test_support.h"
#include "top_level_windows.h"
#include "warvel_harness.h"

namespace {

using testing_support::IsShown;
using testing_support::KillProcesses;
using testing_support::Process;
using testing_support::WaitUntil;
using warvel_harness::FakeShell;

// How long the child may see a new taskbar after the shell announced it.
constexpr DWORD kHiddenAgainWithinMs = 1000;

// Every top-level taskbar window: the primary ones and the other monitors'.
std::vector<HWND> TaskbarWindows() {
    std::vector<HWND> found;
    for (const wchar_t* cls : {L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"})
        for (HWND w = FindWindowExW(nullptr, nullptr, cls, nullptr); w; w = FindWindowExW(nullptr, w, cls, nullptr))
            found.push_back(w);
    return found;
}

// The taskbar windows that the restarted shell made.
std::vector<HWND> TaskbarWindowsOf(DWORD processId) {
    std::vector<HWND> found;
    for (HWND w : TaskbarWindows()) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == processId) found.push_back(w);
    }
    return found;
}

bool NoneShown(const std::vector<HWND>& windows) {
    for (HWND w : windows)
        if (IsShown(w)) return false;
    return true;
}

bool AllShown(const std::vector<HWND>& windows) {
    for (HWND w : windows)
        if (!IsShown(w)) return false;
    return !windows.empty();
}

// True when `upper` lies above `lower` in the z-order (hidden windows keep their place).
bool Above(HWND upper, HWND lower) {
    for (HWND w = GetWindow(lower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
        if (w == upper) return true;
    return false;
}

std::vector<HWND> VisibleWindowsOf(DWORD processId) {
    std::vector<HWND> shown;
    for (HWND w : testing_support::TopLevelWindowsOf(processId))
        if (IsWindowVisible(w)) shown.push_back(w);
    return shown;
}

// The old shell goes (its windows with it) and a new one comes and announces its taskbar.
class ShellRestartTest : public testing::Test {
protected:
    void SetUp() override {
        CleanUp();
        m_shell = std::make_unique<FakeShell>(L"--taskbar --secondary-taskbars");
        ASSERT_TRUE(m_shell->Ready());
        m_oldTaskbars = TaskbarWindows();
        ASSERT_GE(m_oldTaskbars.size(), 3u);
    }
    void TearDown() override {
        CleanUp();
        m_shell.reset();
        // Wine's own taskbar stays for the next test, shown as it finds it.
        if (HWND taskbar = testing_support::WaitForTaskbar(0)) ShowWindow(taskbar, SW_SHOW);
    }
    static void CleanUp() {
        KillProcesses(L"Tamsel.exe");
        KillProcesses(L"Warvel.exe");
        desktop_testing::RemoveKidSettings();
    }

    // `announce`: "post" or "send".
    void RestartShell(const wchar_t* announce) {
        m_shell.reset();
        m_shell = std::make_unique<FakeShell>(std::wstring(L"--restarted=") + announce);
        ASSERT_TRUE(m_shell->Ready());
        m_newTaskbars = TaskbarWindowsOf(m_shell->Id());
        ASSERT_EQ(m_newTaskbars.size(), 2u) << "a primary and a secondary taskbar";
        m_newIcons = testing_support::IconView();
        ASSERT_NE(m_newIcons, nullptr);
    }

    std::unique_ptr<FakeShell> m_shell;
    std::vector<HWND> m_oldTaskbars;
    std::vector<HWND> m_newTaskbars;
    HWND m_newIcons = nullptr;
};

// --- The kid desktop --------------------------------------------------------------------

struct DesktopCase {
    const char* name;
    const char* settings;
    bool rest;                 // the restart comes during a rest
    const wchar_t* announce;
    void (*end)(HWND window);  // one of the exits that give the shell back
};

void PrintTo(const DesktopCase& c, std::ostream* out) { *out << c.name; }

void TypePasswordAndEnter(HWND window) {
    ASSERT_NE(desktop_testing::FocusPasswordBox(window), nullptr);
    testing_support::TypeText(L"480917");
    testing_support::PressKey(VK_RETURN);
}

void LogOff(HWND window) { EXPECT_TRUE(testing_support::EndSession(window)); }

const DesktopCase kDesktopCases[] = {
    {"UseModePostedThenThePasswordExit", R"({"timeEnabled": true, "timeUse": 30, "timeRest": 5})", false, L"post",
     TypePasswordAndEnter},
    // No use time: the rest begins at the first tick.
    {"RestModeSentThenLogOff", R"({"timeEnabled": true, "timeUse": 0, "timeRest": 5})", true, L"send", LogOff},
};

class KidDesktopShellRestartTest : public ShellRestartTest, public testing::WithParamInterface<DesktopCase> {};

TEST_P(KidDesktopShellRestartTest, HidesTheNewTaskbarsAndShowsThemWhenItEnds) {
    const DesktopCase& c = GetParam();
    desktop_testing::WriteKidSettings(c.settings);
    const desktop_testing::Layout layout = desktop_testing::MakeLayout(L"shell-restart", nullptr);
    Process tamsel = testing_support::Start(layout.Exe());
    HWND window = desktop_testing::WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return NoneShown(m_oldTaskbars); }));
    if (c.rest) {
        ASSERT_TRUE(WaitUntil([&] { return desktop_testing::Topmost(window); })) << "no rest began";
    }

    ASSERT_NO_FATAL_FAILURE(RestartShell(c.announce));
    EXPECT_TRUE(WaitUntil([] { return NoneShown(TaskbarWindows()); }, kHiddenAgainWithinMs))
        << "a taskbar is still shown";
    if (c.rest) {
        EXPECT_TRUE(WaitUntil([&] { return Above(window, m_newTaskbars[0]) && Above(window, m_newTaskbars[1]); },
                              kHiddenAgainWithinMs))
            << "the new taskbar lies over the rest";
        EXPECT_TRUE(desktop_testing::Topmost(window));
    } else {
        EXPECT_FALSE(desktop_testing::Topmost(window)) << "the desktop left the bottom in Use mode";
    }
    EXPECT_EQ(tamsel.Wait(0), STILL_ACTIVE);

    c.end(window);
    EXPECT_EQ(tamsel.Wait(testing_support::kDeadlineMs), 0u);
    EXPECT_TRUE(AllShown(m_newTaskbars)) << "the taskbars of the restarted shell stay hidden";
}

INSTANTIATE_TEST_SUITE_P(Modes, KidDesktopShellRestartTest, testing::ValuesIn(kDesktopCases),
                         [](const testing::TestParamInfo<DesktopCase>& info) { return info.param.name; });

// --- The guardian -----------------------------------------------------------------------

class GuardianShellRestartTest : public ShellRestartTest, public testing::WithParamInterface<const wchar_t*> {};

TEST_P(GuardianShellRestartTest, HidesTheNewShellUntilTheHotKeyShowsIt) {
    // As the kid desktop leaves it: the shell hidden before guard mode.
    for (HWND w : m_oldTaskbars) testing_support::SetShown(w, false);
    testing_support::SetShown(testing_support::IconView(), false);
    Process guardian = testing_support::Start(warvel_harness::WarvelPath() + L" --start=true");
    ASSERT_TRUE(guardian.Valid());
    ASSERT_TRUE(WaitUntil(warvel_harness::GuardMutexExists));

    ASSERT_NO_FATAL_FAILURE(RestartShell(GetParam()));
    EXPECT_TRUE(WaitUntil([&] { return NoneShown(TaskbarWindows()) && !IsShown(m_newIcons); }, kHiddenAgainWithinMs))
        << "the new taskbar or icons are still shown";
    EXPECT_TRUE(VisibleWindowsOf(guardian.Id()).empty()) << "the guardian shows a window";
    EXPECT_EQ(guardian.Wait(0), STILL_ACTIVE);

    EXPECT_EQ(warvel_harness::EndWithHotKey(guardian), 1u);
    EXPECT_TRUE(AllShown(m_newTaskbars)) << "the taskbars of the restarted shell stay hidden";
    EXPECT_TRUE(IsShown(m_newIcons));
}

INSTANTIATE_TEST_SUITE_P(Announced, GuardianShellRestartTest, testing::Values(L"post", L"send"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                             return std::wstring(info.param) == L"post" ? "Posted" : "Sent";
                         });

}  // namespace
