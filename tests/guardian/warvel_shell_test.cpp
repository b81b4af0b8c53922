// One-shot Warvel.exe runs against the shell's windows: the desktop icon list and the
// taskbar, present, partly present or missing.
#include <gtest/gtest.h>

#include "warvel_harness.h"

using namespace warvel_harness;

namespace {

// The quoted path keeps spaces in it from splitting the command line. The run's exit code is
// returned.
DWORD RunWarvel(const std::wstring& options) {
    return testing_support::RunAndWait(L"\"" + WarvelPath() + L"\" " + options);
}

// The desktop of this window station that runs no shell at all.
class ShellLessDesktop {
public:
    // Made in this process's window station. It is closed when the object goes, and it stays null
    // on failure.
    ShellLessDesktop() : m_desktop(CreateDesktopW(kName, nullptr, nullptr, 0, GENERIC_ALL, nullptr)) {}
    ~ShellLessDesktop() {
        if (m_desktop) CloseDesktop(m_desktop);
    }
    bool Valid() const { return m_desktop != nullptr; }
    static constexpr const wchar_t* kName = L"GuardianNoShell";

private:
    HDESK m_desktop;
};

}  // namespace

// The taskbar is shown first so that the first step starts from a known state. Every secondary
// taskbar must follow the primary one. Progman, its view, and the decoy list view under WorkerW
// must stay shown throughout.
TEST(WarvelShellWindows, OneShotRunsHideAndShowOnlyTheIconListAndTheTaskbars) {
    FakeShell shell(L"--taskbar --decoy --secondary-taskbars");
    HWND icons = nullptr, taskbar = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindShellWindows(shell, &icons, &taskbar));
    const HWND progman = FindWindowW(L"Progman", nullptr);
    const HWND defView = GetParent(icons);
    const std::vector<HWND> decoys = ListViewsBelow(L"WorkerW");
    ASSERT_EQ(decoys.size(), 1u);
    const std::vector<HWND> secondaries = SecondaryTaskbars();
    ASSERT_EQ(secondaries.size(), 2u);
    SetShown(taskbar, true);

    struct Step {
        const wchar_t* options;
        bool iconsShown;
        bool taskbarShown;
    };
    // Each change done twice: the second time finds the window as it should be already.
    const Step steps[] = {
        {L"--desktop=false", false, true}, {L"--desktop=false", false, true}, {L"--desktop=true", true, true},
        {L"--desktop=true", true, true},   {L"--taskbar=false", true, false}, {L"--taskbar=false", true, false},
        {L"--taskbar=true", true, true},   {L"--taskbar=true", true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(step.options)));
        EXPECT_EQ(RunWarvel(step.options), 1u);
        EXPECT_EQ(IsShown(icons), step.iconsShown);
        EXPECT_EQ(IsShown(taskbar), step.taskbarShown);
        for (HWND secondary : secondaries) EXPECT_EQ(IsShown(secondary), step.taskbarShown) << "another monitor's taskbar";
        EXPECT_TRUE(IsShown(progman));
        EXPECT_TRUE(IsShown(defView));
        EXPECT_TRUE(IsShown(decoys[0])) << "a list view outside Progman was changed";
    }
}

// For each broken chain, IconView finds nothing. A hide run must still exit with 1 and leave every
// list view, under Progman or WorkerW, shown.
TEST(WarvelShellWindows, IncompleteIconChainIsLeftAlone) {
    for (const wchar_t* chain : {L"--chain=no-defview", L"--chain=no-listview"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(chain)));
        FakeShell shell(std::wstring(chain) + L" --decoy");
        ASSERT_TRUE(shell.Ready());
        ASSERT_EQ(IconView(), nullptr);
        std::vector<HWND> listViews = ListViewsBelow(L"Progman");
        const std::vector<HWND> decoys = ListViewsBelow(L"WorkerW");
        listViews.insert(listViews.end(), decoys.begin(), decoys.end());
        ASSERT_FALSE(decoys.empty());

        EXPECT_EQ(RunWarvel(L"--desktop=false"), 1u);
        for (HWND listView : listViews) EXPECT_TRUE(IsShown(listView));
        EXPECT_TRUE(IsShown(FindWindowW(L"Progman", nullptr)));
    }
}

// Each of four options is run against both shown and hidden windows, eight runs in all. The
// windows must keep their state each time, and the run must still exit with 1.
TEST(WarvelShellWindows, NoShellChangesNothingAndKeepsTheExitCode) {
    ShellLessDesktop desktop;
    ASSERT_TRUE(desktop.Valid());
    // The shell windows of the default desktop are out of reach of a run on the other one.
    FakeShell shell(L"--taskbar");
    HWND icons = nullptr, taskbar = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindShellWindows(shell, &icons, &taskbar));

    for (const wchar_t* options : {L"--desktop=false", L"--desktop=true", L"--taskbar=false", L"--taskbar=true"}) {
        for (bool shown : {true, false}) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(options)) + (shown ? " (shown)" : " (hidden)"));
            SetShown(icons, shown);
            SetShown(taskbar, shown);
            testing_support::Process warvel = StartWarvelBare(options, ShellLessDesktop::kName);
            ASSERT_TRUE(warvel.Valid());
            const DWORD exitCode = warvel.Wait(testing_support::kDeadlineMs);
            // A run still going at the deadline is killed so it does not outlive the test, and the
            // exit check below then fails.
            if (exitCode == STILL_ACTIVE) warvel.Kill();
            EXPECT_EQ(exitCode, 1u);
            EXPECT_EQ(IsShown(icons), shown);
            EXPECT_EQ(IsShown(taskbar), shown);
        }
    }
}
