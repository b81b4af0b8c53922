// A process killed from outside: the kid desktop while the guardian runs, the guardian
// while the kid desktop runs, in Use mode and in Rest mode. The test records what the shell
// is left with and shows that a new start of Tamsel gives a working desktop again.
#include <gtest/gtest.h>

#include <cstdio>

#include "frame_fixture.h"
#include "process_harness.h"

namespace robustness {
namespace {

using testing_support::CountProcesses;
using testing_support::Process;
using testing_support::WaitUntil;

struct ShellState {
    bool tamselRunning, windowPresent, topmost, taskbarShown, guardianRunning, guardMutex;
    int keysBlocked;  // 1, 0, or -1 unknown
};

ShellState Observe() {
    ShellState s{};
    s.tamselRunning = CountProcesses(L"Tamsel.exe") > 0;
    HWND window = FindWindowW(nullptr, L"Zelvo/TamselDesktop");
    s.windowPresent = window && IsWindowVisible(window);
    s.topmost = window && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    s.taskbarShown = IsShown(WaitForTaskbar());
    s.guardianRunning = CountProcesses(L"Warvel.exe") > 0;
    s.guardMutex = NamedMutexExists(L"ZelvoWarvel");
    s.keysBlocked = ProbeF1Blocked();
    return s;
}

std::string Describe(const ShellState& s) {
    auto yn = [](bool b) { return b ? "yes" : "no"; };
    return std::string("Tamsel running ") + yn(s.tamselRunning) + ", window " + yn(s.windowPresent) + ", topmost " +
           yn(s.topmost) + ", taskbar shown " + yn(s.taskbarShown) + ", guardian running " + yn(s.guardianRunning) +
           ", guard mutex " + yn(s.guardMutex) + ", F1 blocked " +
           (s.keysBlocked < 0 ? "unknown" : s.keysBlocked ? "yes" : "no");
}

HWND WaitForDesktop(bool topmost) {
    HWND window = nullptr;
    bool found = WaitUntil([&] {
        window = FindWindowW(nullptr, L"Zelvo/TamselDesktop");
        return window && IsWindowVisible(window) &&
               (!topmost || (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST));
    });
    return found ? window : nullptr;
}

struct KillCase {
    const char* name;
    bool restMode;
    bool killGuardian;  // else the kid desktop is killed
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KillRecovery : public ::testing::TestWithParam<KillCase> {
protected:
    void TearDown() override {
        EndProgramsAndShowTaskbar();
        desktop_testing::RemoveKidSettings();
    }
};

TEST_P(KillRecovery, NewStartRecoversAWorkingDesktop) {
    const KillCase c = GetParam();
    const Install install = MakeInstall(L"robust-kill", true);
    HWND taskbar = WaitForTaskbar();
    ASSERT_NE(taskbar, nullptr);
    SetShown(taskbar, true);
    // Rest mode: a use time of 0 minutes ends at the first tick.
    desktop_testing::WriteKidSettings(c.restMode
        ? R"({"mdPwd":"81dc9bdb52d04dc20036dbd8313ed055","timeEnabled":true,"timeUse":0,"timeRest":30})"
        : R"({"mdPwd":"81dc9bdb52d04dc20036dbd8313ed055","timeEnabled":true,"timeUse":30,"timeRest":1})");

    const std::wstring start = L"\"" + install.Tamsel() + L"\" --start=true";
    Process tamsel = testing_support::Start(start, install.dir.c_str());
    ASSERT_TRUE(tamsel.Valid());
    ASSERT_NE(WaitForDesktop(false), nullptr) << "no desktop window";
    if (c.restMode) {
        EXPECT_NE(WaitForDesktop(true), nullptr) << "the rest screen is not topmost";
    }
    ASSERT_TRUE(WaitUntil([] { return CountProcesses(L"Warvel.exe") == 1 && NamedMutexExists(L"ZelvoWarvel"); }))
        << "the guardian did not start";
    ShellState running = Observe();

    if (c.killGuardian)
        testing_support::KillProcesses(L"Warvel.exe");
    else
        tamsel.Kill();
    testing_support::QuietWindow(500);  // nothing tidies up, not even late
    ShellState killed = Observe();
    std::printf("[kill] %s\n  running: %s\n  killed:  %s\n", c.name, Describe(running).c_str(), Describe(killed).c_str());

    // Nothing tidies up after a killed process: the taskbar stays hidden either way.
    EXPECT_FALSE(killed.taskbarShown);
    if (c.killGuardian) {
        EXPECT_TRUE(killed.tamselRunning);
        EXPECT_TRUE(killed.windowPresent);
        EXPECT_EQ(killed.topmost, c.restMode);
        EXPECT_FALSE(killed.guardMutex);
        EXPECT_NE(killed.keysBlocked, 1) << "keys still blocked without a guardian";
    } else {
        EXPECT_FALSE(killed.tamselRunning);
        EXPECT_TRUE(killed.guardianRunning) << "the guardian keeps blocking keys";
        EXPECT_NE(killed.keysBlocked, 0);
    }

    // A new start, as the parent or the system would make it.
    Process again = testing_support::Start(start, install.dir.c_str());
    ASSERT_TRUE(again.Valid());
    if (c.killGuardian) {
        // The running desktop stays; the second instance restores it, starts a new guardian
        // and ends.
        EXPECT_EQ(WaitPumping(again, testing_support::kDeadlineMs), 0u);
    }
    HWND window = WaitForDesktop(false);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(testing_support::WaitGuardModeRunning()) << "no guardian guarding after the new start";
    EXPECT_TRUE(testing_support::WaitDrawn(window)) << "the desktop was not drawn";
    ShellState recovered = Observe();
    std::printf("  new start: %s\n", Describe(recovered).c_str());
    EXPECT_TRUE(recovered.windowPresent);
    EXPECT_FALSE(recovered.taskbarShown) << "the desktop runs with the taskbar visible";
    EXPECT_NE(recovered.keysBlocked, 0) << "keys not blocked after the new start";

    // A clean end (log-off): the frame's teardown shows the taskbar and ends the guardian.
    EXPECT_TRUE(testing_support::EndSession(window));
    EXPECT_TRUE(WaitUntil([] { return CountProcesses(L"Tamsel.exe") == 0; }));
    if (!c.killGuardian) {
        EXPECT_EQ(again.Wait(testing_support::kDeadlineMs), 0u);
    }
    EXPECT_TRUE(WaitUntil([] { return CountProcesses(L"Warvel.exe") == 0; })) << "guardians running: " << CountProcesses(L"Warvel.exe");
    EXPECT_TRUE(IsShown(taskbar)) << "the taskbar stayed hidden after a clean close";
    std::printf("  after a clean close: taskbar shown %s, guardian running %s\n", IsShown(taskbar) ? "yes" : "no",
                CountProcesses(L"Warvel.exe") ? "yes" : "no");
    testing_support::RemoveTree(install.root);
}

INSTANTIATE_TEST_SUITE_P(Cases, KillRecovery,
                         ::testing::Values(KillCase{"desktop killed in Use mode", false, false},
                                           KillCase{"desktop killed in Rest mode", true, false},
                                           KillCase{"guardian killed in Use mode", false, true},
                                           KillCase{"guardian killed in Rest mode", true, true}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                             return std::string(info.param.killGuardian ? "Guardian" : "Desktop") +
                                    (info.param.restMode ? "KilledInRest" : "KilledInUse");
                         });

}  // namespace
}  // namespace robustness
