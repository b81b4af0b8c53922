// Warvel.exe in guard mode under Wine: keys that reach a focused window, the hot key,
// the shell and the kid desktop afterwards, and a second guardian.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "warvel_harness.h"

using namespace warvel_harness;
using testing_support::Process;

namespace {

// One row of the key table: the events injected together, the key whose press and release are
// checked, and whether guard mode must drop that press.
struct KeyCase {
    const char* name;
    std::vector<INPUT> events;
    WORD key;      // whose press and release are looked for
    bool blocked;  // its press is discarded in guard mode
};

std::vector<INPUT> Tap(WORD key) { return {Key(key, false), Key(key, true)}; }
// The key is pressed and released while the modifier is held. For example, Alt+F4 gives four
// events: Alt down, F4 down, F4 up, Alt up.
std::vector<INPUT> WithModifier(WORD modifier, WORD key) {
    return {Key(modifier, false), Key(key, false), Key(key, true), Key(modifier, true)};
}

// The table is built once and shared by both loops of the first test. The blocked rows are the
// Windows keys and F1 or F4, alone or with Alt or Ctrl. The passing rows, including Alt+Tab and
// Ctrl+Escape, show that the block is selective and not a block of all input.
const std::vector<KeyCase>& KeyCases() {
    static const std::vector<KeyCase> cases = {
        {"left Windows key", Tap(VK_LWIN), VK_LWIN, true},
        {"right Windows key", Tap(VK_RWIN), VK_RWIN, true},
        {"F1", Tap(VK_F1), VK_F1, true},
        {"Alt+F1", WithModifier(VK_MENU, VK_F1), VK_F1, true},
        {"F4", Tap(VK_F4), VK_F4, true},
        {"Alt+F4", WithModifier(VK_MENU, VK_F4), VK_F4, true},
        {"Ctrl+F4", WithModifier(VK_CONTROL, VK_F4), VK_F4, true},
        {"A", Tap('A'), 'A', false},
        {"Q", Tap('Q'), 'Q', false},
        {"K", Tap('K'), 'K', false},
        {"7", Tap('7'), '7', false},
        {"Tab", Tap(VK_TAB), VK_TAB, false},
        {"Alt+Tab", WithModifier(VK_MENU, VK_TAB), VK_TAB, false},
        {"Escape", Tap(VK_ESCAPE), VK_ESCAPE, false},
        {"Ctrl+Escape", WithModifier(VK_CONTROL, VK_ESCAPE), VK_ESCAPE, false},
        {"Home", Tap(VK_HOME), VK_HOME, false},
        {"F2", Tap(VK_F2), VK_F2, false},
        {"F5", Tap(VK_F5), VK_F5, false},
    };
    return cases;
}

// This relies on WithModifier putting the modifier press first. A Tap row starts with its own key,
// and the table has no Tap(VK_MENU), so only Alt rows match.
bool IsAltCombination(const KeyCase& keyCase) { return keyCase.events.front().ki.wVk == VK_MENU; }

class GuardModeTest : public testing::Test {
protected:
    // Leftover guardians are killed first so that no mutex or hook from an earlier test remains.
    // The fake shell's options must give two shown secondary taskbars and one hidden one.
    void SetUp() override {
        testing_support::KillProcesses(L"Warvel.exe");
        ASSERT_NO_FATAL_FAILURE(FindShellWindows(m_shell, &m_icons, &m_taskbar));
        for (HWND secondary : SecondaryTaskbars())
            (IsShown(secondary) ? m_secondaryTaskbars : m_unusedSecondaries).push_back(secondary);
        ASSERT_EQ(m_secondaryTaskbars.size(), 2u);
        ASSERT_EQ(m_unusedSecondaries.size(), 1u) << "the taskbar of a monitor the shell does not use";
        ASSERT_FALSE(GuardMutexExists());
    }

    // Ends any guardian a test left running, for example after EndWithHotKey ran out of time.
    void TearDown() override { testing_support::KillProcesses(L"Warvel.exe"); }

    // The kid desktop's own form of the command line.
    Process StartGuardian() { return testing_support::Start(WarvelPath() + L" --start=true"); }

    // As the kid desktop leaves it, the taskbars hidden the way the programs hide them.
    void HideShell() {
        // The icon list is hidden directly, but the taskbar is hidden by a real Warvel run, which
        // must exit with 1.
        SetShown(m_icons, false);
        EXPECT_EQ(testing_support::RunAndWait(WarvelPath() + L" --taskbar=false", 10000), 1u);
        ASSERT_FALSE(IsShown(m_icons));
        ASSERT_FALSE(IsShown(m_taskbar));
    }

    // Every taskbar shown that the shell showed; the one it keeps hidden stays hidden.
    bool EveryTaskbarShown() const {
        if (!IsShown(m_taskbar)) return false;
        for (HWND secondary : m_secondaryTaskbars)
            if (!IsShown(secondary)) return false;
        for (HWND unused : m_unusedSecondaries)
            if (IsShown(unused)) return false;
        return true;
    }

    // Built with the fixture, before SetUp runs, so SetUp can find its windows.
    FakeShell m_shell{L"--taskbar --secondary-taskbars --unused-secondary"};
    HWND m_icons = nullptr;
    HWND m_taskbar = nullptr;
    std::vector<HWND> m_secondaryTaskbars;
    std::vector<HWND> m_unusedSecondaries;
};

}  // namespace

TEST_F(GuardModeTest, BlocksPressesOfWindowsKeysF1AndF4UntilTheHotKey) {
    KeyTarget target;
    // Without a guardian every press arrives and Alt+F4 asks the window to close: the
    // checks below can tell a blocked key from a passed one.
    for (const KeyCase& keyCase : KeyCases()) {
        SCOPED_TRACE(std::string("without guardian: ") + keyCase.name);
        const auto received = target.Type(keyCase.events);
        EXPECT_TRUE(HasPress(received, keyCase.key));
        EXPECT_TRUE(HasRelease(received, keyCase.key));
    }
    // Type resets the close count on each call, so this call's single WM_CLOSE is counted alone.
    target.Type(WithModifier(VK_MENU, VK_F4));
    EXPECT_EQ(target.CloseRequests(), 1);

    Process guardian = StartGuardian();
    ASSERT_TRUE(guardian.Valid());
    // Until the hook is in place, presses still arrive, and the blocked rows would fail for the
    // wrong reason.
    ASSERT_TRUE(WaitUntilKeysBlocked(target));
    for (const KeyCase& keyCase : KeyCases()) {
        SCOPED_TRACE(std::string("guard mode: ") + keyCase.name);
        const auto received = target.Type(keyCase.events);
        EXPECT_TRUE(target.Focused());
        // A press must arrive exactly when the row is not blocked.
        EXPECT_EQ(HasPress(received, keyCase.key), !keyCase.blocked);
        EXPECT_TRUE(HasRelease(received, keyCase.key)) << "releases always pass";
        if (IsAltCombination(keyCase)) {
            EXPECT_TRUE(Has(received, WM_SYSKEYDOWN, VK_MENU)) << "Alt itself passes";
        }
        // Alt+F4 with its F4 press dropped must not reach the default window procedure's close.
        EXPECT_EQ(target.CloseRequests(), 0);
    }
    // Wait(0) only polls, so the guardian must have survived every key.
    EXPECT_EQ(guardian.Wait(0), STILL_ACTIVE);

    EXPECT_EQ(EndWithHotKey(guardian), 1u);
    // The hook went with guard mode.
    const auto received = target.Type(Tap(VK_F4));
    EXPECT_TRUE(HasPress(received, VK_F4));
}

// The kid desktops and the hidden shell must stay untouched for as long as guard mode lasts. Only
// the hot key restores the shell and ends the kid desktops.
TEST_F(GuardModeTest, HotKeyShowsTheShellAndEndsEveryKidDesktop) {
    KidDesktopStandIns kidDesktops(2);
    ASSERT_EQ(kidDesktops.Running(), 2);
    HideShell();

    Process guardian = StartGuardian();
    ASSERT_TRUE(guardian.Valid());
    ASSERT_TRUE(testing_support::WaitUntil(GuardMutexExists));
    // This half-second wait catches a guardian that exits soon after taking the mutex.
    EXPECT_EQ(guardian.Wait(500), STILL_ACTIVE);
    EXPECT_EQ(kidDesktops.Running(), 2) << "kid desktops are ended only when guard mode ends";
    EXPECT_FALSE(IsShown(m_icons));
    EXPECT_FALSE(IsShown(m_taskbar));

    EXPECT_EQ(EndWithHotKey(guardian), 1u);
    EXPECT_TRUE(IsShown(m_icons));
    EXPECT_TRUE(EveryTaskbarShown());
    // The kid desktops may take a moment to end after the guardian has exited.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return kidDesktops.Running() == 0; }));
    EXPECT_FALSE(GuardMutexExists());
}

TEST_F(GuardModeTest, SecondGuardianExitsAtOnceAndLeavesTheFirstGuarding) {
    KidDesktopStandIns kidDesktops(1);
    ASSERT_EQ(kidDesktops.Running(), 1);
    HideShell();
    KeyTarget target;
    Process first = StartGuardian();
    ASSERT_TRUE(first.Valid());
    ASSERT_TRUE(WaitUntilKeysBlocked(target));

    // Each option is run as a second instance while the first one guards. Each must exit with 1
    // and leave the mutex, the kid desktop, the hidden shell and the key block as they were.
    for (const wchar_t* options : {L" --start=true", L" --hotkey=true", L" --quit=true"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(options)));
        EXPECT_EQ(testing_support::RunAndWait(WarvelPath() + options), 1u);
        EXPECT_EQ(first.Wait(0), STILL_ACTIVE);
        EXPECT_TRUE(GuardMutexExists());
        EXPECT_EQ(kidDesktops.Running(), 1);
        EXPECT_FALSE(IsShown(m_icons));
        EXPECT_FALSE(IsShown(m_taskbar));
        const auto received = target.Type(Tap(VK_F4));
        EXPECT_FALSE(HasPress(received, VK_F4)) << "the first guardian stopped blocking";
    }

    EXPECT_EQ(EndWithHotKey(first), 1u);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return kidDesktops.Running() == 0; }));
}

// The test thread takes Ctrl+Alt+K itself with id 7. The guardian then cannot hold its hot key,
// and the run must restore the shell, end the kid desktops and exit with 1 by itself.
TEST_F(GuardModeTest, HotKeyHeldElsewhereEndsGuardModeAtOnce) {
    KidDesktopStandIns kidDesktops(1);
    ASSERT_EQ(kidDesktops.Running(), 1);
    HideShell();
    ASSERT_TRUE(RegisterHotKey(nullptr, 7, MOD_ALT | MOD_CONTROL | MOD_NOREPEAT, 'K'));

    EXPECT_EQ(testing_support::RunAndWait(WarvelPath() + L" --start=true"), 1u);
    EXPECT_TRUE(IsShown(m_icons));
    EXPECT_TRUE(EveryTaskbarShown());
    EXPECT_TRUE(testing_support::WaitUntil([&] { return kidDesktops.Running() == 0; }));
    // Frees the hot key so that later guardians in this process's session can register it.
    UnregisterHotKey(nullptr, 7);
}
