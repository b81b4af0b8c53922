// The shell changing under the running kid desktop or guardian: a stand-in shell comes back
// with new, shown taskbars (and new desktop icons) and announces them with "TaskbarCreated",
// as Explorer does, or shows them seconds later; a monitor is plugged in and gets a taskbar
// at once and another one later. The running programs hide every new taskbar, keep the
// rest over it, and what ends them gives the shell back as it was found.
#include <gtest/gtest.h>

#include <iostream>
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
using warvel_harness::TaskbarWindows;
using warvel_harness::TaskbarWindowsOf;

// The programs hide a new taskbar within a second of its showing; on a loaded machine the
// tests wait far longer and print what they saw.
constexpr DWORD kHiddenDeadlineMs = 15000;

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

bool AboveAll(HWND upper, const std::vector<HWND>& lower) {
    for (HWND w : lower)
        if (!Above(upper, w)) return false;
    return true;
}

std::vector<HWND> VisibleWindowsOf(DWORD processId) {
    std::vector<HWND> shown;
    for (HWND w : testing_support::TopLevelWindowsOf(processId))
        if (IsWindowVisible(w)) shown.push_back(w);
    return shown;
}

// Waits until none of `taskbars` is shown and says how long that took.
::testing::AssertionResult HiddenAgain(const std::vector<HWND>& taskbars, const char* when) {
    const DWORD start = GetTickCount();
    if (!WaitUntil([&] { return NoneShown(taskbars); }, kHiddenDeadlineMs))
        return ::testing::AssertionFailure() << "a taskbar is still shown " << kHiddenDeadlineMs << " ms " << when;
    std::cout << "hidden " << GetTickCount() - start << " ms " << when << std::endl;
    return ::testing::AssertionSuccess();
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
        testing_support::KillProcessesTogether({L"Tamsel.exe", L"Warvel.exe"});
        desktop_testing::RemoveKidSettings();
    }

    // `restart`: "--restarted=post" or "--restarted=send", with "--late" when the new
    // taskbars show a while after the broadcast.
    void RestartShell(const std::wstring& restart) {
        m_shell.reset();
        m_shell = std::make_unique<FakeShell>(restart);
        ASSERT_TRUE(m_shell->Ready());
        m_newTaskbars = TaskbarWindowsOf(m_shell->Id());
        ASSERT_EQ(m_newTaskbars.size(), 2u) << "a primary and a secondary taskbar";
        m_newIcons = testing_support::IconView();
        ASSERT_NE(m_newIcons, nullptr);
    }

    // The new taskbars hidden, the late ones too once the shell showed them.
    void ExpectNewTaskbarsHidden(bool late) {
        EXPECT_TRUE(HiddenAgain(TaskbarWindows(), "after the broadcast"));
        if (late) {
            ASSERT_TRUE(m_shell->WaitForLateShow()) << "the shell never showed its taskbar";
            EXPECT_TRUE(HiddenAgain(m_newTaskbars, "after the late show"));
        }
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
    const wchar_t* restart;    // the fake shell's options
    bool late;                 // the new taskbars show 2.5 s after the broadcast
    void (*end)(HWND window);  // one of the exits that give the shell back
};

void PrintTo(const DesktopCase& c, std::ostream* out) { *out << c.name; }

void TypePasswordAndEnter(HWND window) {
    ASSERT_NE(desktop_testing::FocusPasswordBox(window), nullptr);
    testing_support::TypeText(L"480917");
    testing_support::PressKey(VK_RETURN);
}

void LogOff(HWND window) { EXPECT_TRUE(testing_support::EndSession(window)); }

// During a rest the password first ends the rest, then leaves the desktop.
void EndTheRestThenThePasswordExit(HWND window) {
    ASSERT_NO_FATAL_FAILURE(TypePasswordAndEnter(window));
    ASSERT_TRUE(WaitUntil([&] { return !desktop_testing::Topmost(window); }, 10000)) << "the rest did not end";
    TypePasswordAndEnter(window);
}

constexpr char kUseSettings[] = R"({"timeEnabled": true, "timeUse": 30, "timeRest": 5})";
// No use time: the rest begins at the first tick.
constexpr char kRestSettings[] = R"({"timeEnabled": true, "timeUse": 0, "timeRest": 5})";

const DesktopCase kDesktopCases[] = {
    {"UseModePostedThenThePasswordExit", kUseSettings, false, L"--restarted=post", false, TypePasswordAndEnter},
    {"RestModeSentThenLogOff", kRestSettings, true, L"--restarted=send", false, LogOff},
    {"UseModeShownLateThenThePasswordExit", kUseSettings, false, L"--restarted=post --late", true,
     TypePasswordAndEnter},
    {"RestModeShownLateThenThePasswordExit", kRestSettings, true, L"--restarted=post --late", true,
     EndTheRestThenThePasswordExit},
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

    ASSERT_NO_FATAL_FAILURE(RestartShell(c.restart));
    ASSERT_NO_FATAL_FAILURE(ExpectNewTaskbarsHidden(c.late));
    if (c.rest) {
        EXPECT_TRUE(WaitUntil([&] { return AboveAll(window, m_newTaskbars); }, kHiddenDeadlineMs))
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
    ASSERT_TRUE(WaitUntil(warvel_harness::GuardianWatching));

    const std::wstring restart = GetParam();
    ASSERT_NO_FATAL_FAILURE(RestartShell(restart));
    ASSERT_NO_FATAL_FAILURE(ExpectNewTaskbarsHidden(restart.find(L"--late") != std::wstring::npos));
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(m_newIcons); }, kHiddenDeadlineMs))
        << "the new icons are shown, and the icons were hidden when guard mode began";
    EXPECT_TRUE(VisibleWindowsOf(guardian.Id()).empty()) << "the guardian shows a window";
    EXPECT_EQ(guardian.Wait(0), STILL_ACTIVE);

    EXPECT_EQ(warvel_harness::EndWithHotKey(guardian), 1u);
    EXPECT_TRUE(AllShown(m_newTaskbars)) << "the taskbars of the restarted shell stay hidden";
    EXPECT_TRUE(IsShown(m_newIcons));
}

INSTANTIATE_TEST_SUITE_P(Announced, GuardianShellRestartTest,
                         testing::Values(L"--restarted=post", L"--restarted=send", L"--restarted=post --late"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                             const std::wstring restart = info.param;
                             if (restart.find(L"--late") != std::wstring::npos) return "PostedShownLate";
                             return restart == L"--restarted=post" ? "Posted" : "Sent";
                         });

// --- A monitor plugged in ---------------------------------------------------------------

// The new monitor's shell: WM_DISPLAYCHANGE to every top-level window, a taskbar shown at
// once and another one 2.5 s after the broadcast. Both hidden within the deadline.
class MonitorPluggedTest : public ShellRestartTest {
protected:
    void PlugMonitor() {
        m_plugged = std::make_unique<FakeShell>(L"--no-icons --monitor-plugged");
        ASSERT_TRUE(m_plugged->Ready());
        m_pluggedTaskbars = TaskbarWindowsOf(m_plugged->Id());
        ASSERT_EQ(m_pluggedTaskbars.size(), 2u);
        EXPECT_TRUE(HiddenAgain(m_pluggedTaskbars, "after the broadcast"));
        ASSERT_TRUE(m_plugged->WaitForLateShow()) << "the shell never showed the late taskbar";
        EXPECT_TRUE(HiddenAgain(m_pluggedTaskbars, "after the late show"));
    }
    void TearDown() override {
        m_plugged.reset();
        ShellRestartTest::TearDown();
    }

    std::unique_ptr<FakeShell> m_plugged;
    std::vector<HWND> m_pluggedTaskbars;
};

class KidDesktopMonitorPluggedTest : public MonitorPluggedTest, public testing::WithParamInterface<bool> {};

TEST_P(KidDesktopMonitorPluggedTest, HidesTheNewTaskbarsKeepsTheRestOverThemAndShowsThemAtTheExit) {
    const bool rest = GetParam();
    desktop_testing::WriteKidSettings(rest ? kRestSettings : kUseSettings);
    const desktop_testing::Layout layout = desktop_testing::MakeLayout(L"monitor-plugged", nullptr);
    Process tamsel = testing_support::Start(layout.Exe());
    HWND window = desktop_testing::WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return NoneShown(m_oldTaskbars); }, kHiddenDeadlineMs));
    if (rest) {
        ASSERT_TRUE(WaitUntil([&] { return desktop_testing::Topmost(window); }, 10000)) << "no rest began";
    }

    ASSERT_NO_FATAL_FAILURE(PlugMonitor());
    if (rest) {
        EXPECT_TRUE(WaitUntil([&] { return AboveAll(window, m_pluggedTaskbars); }, kHiddenDeadlineMs))
            << "a new taskbar lies over the rest";
    } else {
        EXPECT_FALSE(desktop_testing::Topmost(window)) << "the desktop left the bottom in Use mode";
    }
    EXPECT_EQ(tamsel.Wait(0), STILL_ACTIVE);

    if (rest)
        EndTheRestThenThePasswordExit(window);
    else
        TypePasswordAndEnter(window);
    EXPECT_EQ(tamsel.Wait(testing_support::kDeadlineMs), 0u);
    EXPECT_TRUE(AllShown(m_pluggedTaskbars)) << "the new monitor's taskbars stay hidden";
}

INSTANTIATE_TEST_SUITE_P(Modes, KidDesktopMonitorPluggedTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Rest" : "UseMode"; });

TEST_F(MonitorPluggedTest, TheGuardianAloneHidesTheNewTaskbarsUntilTheHotKey) {
    // The stand-in shell's: Wine's own taskbar shows and hides itself on a display change.
    const std::vector<HWND> shownBefore = TaskbarWindowsOf(m_shell->Id());
    ASSERT_TRUE(AllShown(shownBefore));
    Process guardian = testing_support::Start(warvel_harness::WarvelPath() + L" --start=true");
    ASSERT_TRUE(guardian.Valid());
    ASSERT_TRUE(WaitUntil(warvel_harness::GuardianWatching));

    ASSERT_NO_FATAL_FAILURE(PlugMonitor());
    EXPECT_TRUE(AllShown(shownBefore)) << "guard mode hid a taskbar it found shown";
    EXPECT_EQ(guardian.Wait(0), STILL_ACTIVE);

    EXPECT_EQ(warvel_harness::EndWithHotKey(guardian), 1u);
    EXPECT_TRUE(AllShown(m_pluggedTaskbars)) << "the new monitor's taskbars stay hidden";
}

// --- The shell as it was found ----------------------------------------------------------

// The kid desktop with its real guardian; the shell restarts during guard mode, then the
// parent leaves with the password. The icons were shown and stay shown; a secondary taskbar
// that the shell kept hidden (of a monitor it does not use) stays hidden; the primary
// taskbar is shown as the exit always shows it.
TEST_F(ShellRestartTest, ThePasswordExitLeavesTheShellAsItWasFound) {
    FakeShell unusedMonitor(L"--no-icons --unused-secondary");
    ASSERT_TRUE(unusedMonitor.Ready());
    const std::vector<HWND> unused = TaskbarWindowsOf(unusedMonitor.Id());
    ASSERT_EQ(unused.size(), 1u);
    ASSERT_FALSE(IsShown(unused[0]));
    ASSERT_TRUE(IsShown(testing_support::IconView()));

    desktop_testing::WriteKidSettings(kUseSettings);
    const desktop_testing::Layout layout = desktop_testing::MakeLayout(L"shell-as-found", L"Warvel.exe");
    Process tamsel = testing_support::Start(L"\"" + layout.Exe() + L"\" --start=true");
    HWND window = desktop_testing::WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil(warvel_harness::GuardianWatching)) << "the guardian did not start";
    ASSERT_TRUE(WaitUntil([&] { return NoneShown(m_oldTaskbars); }, kHiddenDeadlineMs));

    ASSERT_NO_FATAL_FAILURE(RestartShell(L"--restarted=post"));
    ASSERT_NO_FATAL_FAILURE(ExpectNewTaskbarsHidden(false));
    EXPECT_TRUE(IsShown(m_newIcons)) << "the icons were shown when guard mode began";

    TypePasswordAndEnter(window);
    EXPECT_EQ(tamsel.Wait(testing_support::kDeadlineMs), 0u);
    EXPECT_TRUE(WaitUntil([] { return !warvel_harness::GuardMutexExists(); })) << "the guardian still runs";
    EXPECT_TRUE(IsShown(m_newIcons));
    EXPECT_TRUE(AllShown(m_newTaskbars)) << "the taskbars of the restarted shell stay hidden";
    EXPECT_FALSE(IsShown(unused[0])) << "a taskbar the shell kept hidden was shown";
}

}  // namespace
