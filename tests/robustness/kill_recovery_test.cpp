// A program of the two ended from outside, as Task Manager's "End task" does
// (TerminateProcess from another process): the other one brings it back, in the mode and
// with the time it had. The exits that exist bring nothing back, and a desktop that fails
// at start is not started again and again.
#include <gtest/gtest.h>

#include <cstdio>

#include "frame_fixture.h"
#include "input.h"
#include "process_harness.h"

namespace robustness {
namespace {

using testing_support::CountProcesses;
using testing_support::Process;
using testing_support::WaitUntil;

constexpr wchar_t kTitle[] = L"Zelvo/TamselDesktop";
// Far above the slowest come-back seen on a loaded machine (the suite's one deadline); the
// benchmark measures the time itself.
constexpr DWORD kComeBackTimeoutMs = testing_support::kDeadlineMs;
// How long nothing may come back after an exit: a come-back takes about a second.
constexpr DWORD kQuietMs = 4000;

// Password "1234"; lengths in minutes.
std::string Settings(int useMinutes, int restMinutes) {
    return R"({"mdPwd":"81dc9bdb52d04dc20036dbd8313ed055","timeEnabled":true,"timeUse":)" +
           std::to_string(useMinutes) + R"(,"timeRest":)" + std::to_string(restMinutes) + "}";
}

bool Topmost(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

DWORD ProcessIdOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

// The visible desktop window of a process other than `notOf`; topmost when `rest`.
HWND WaitForDesktopWindow(DWORD notOf, bool rest, DWORD timeoutMs) {
    HWND window = nullptr;
    WaitUntil(
        [&] {
            window = FindWindowW(nullptr, kTitle);
            return window && IsWindowVisible(window) && ProcessIdOf(window) != notOf && (!rest || Topmost(window));
        },
        timeoutMs);
    return window && IsWindowVisible(window) && ProcessIdOf(window) != notOf && (!rest || Topmost(window)) ? window
                                                                                                          : nullptr;
}

// The countdown once it shows a value in (0, below].
int WaitForCountdown(HWND window, int below) {
    int seconds = -1;
    WaitUntil([&] { return (seconds = ShownCountdownSeconds(window)) > 0 && seconds <= below; });
    return seconds;
}

// A log-off as Windows gives it to both programs: every window of each asked and told.
void LogOff() {
    for (const wchar_t* image : {L"Warvel.exe", L"Tamsel.exe"})
        for (DWORD pid : ProcessIds(image))
            for (HWND window : TopLevelWindowsOf(pid)) testing_support::EndSession(window);
}

// What a failure message says about the two programs and the state they share.
std::string Seen() {
    std::string text;
    for (const wchar_t* image : {L"Tamsel.exe", L"Warvel.exe"}) {
        text += std::string(image == std::wstring(L"Tamsel.exe") ? "Tamsel.exe" : "Warvel.exe") + ":";
        for (DWORD pid : ProcessIds(image)) text += " " + std::to_string(pid);
        text += "; ";
    }
    text += std::string("guard mutex ") + (NamedMutexExists(L"ZelvoWarvel") ? "held" : "free");
    if (HANDLE section = OpenFileMappingW(FILE_MAP_READ, FALSE, L"ZelvoTamselLockState")) {
        if (const auto* ids = static_cast<const LONG*>(MapViewOfFile(section, FILE_MAP_READ, 0, 0, 2 * sizeof(LONG)))) {
            text += "; lock state: guardian " + std::to_string(ids[0]) + ", desktop " + std::to_string(ids[1]);
            UnmapViewOfFile(ids);
        }
        CloseHandle(section);
    } else {
        text += "; no lock state";
    }
    return text;
}

class LockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        EndProgramsAndShowTaskbar();
        install = MakeInstall(L"robust-comes-back", true);
        taskbar = WaitForTaskbar();
        ASSERT_NE(taskbar, nullptr);
        SetShown(taskbar, true);
    }
    void TearDown() override {
        EndProgramsAndShowTaskbar();
        desktop_testing::RemoveKidSettings();
        testing_support::RemoveTree(install.root);
        CoUninitialize();
    }

    // Tamsel.exe with its guardian, drawn, the countdown showing.
    HWND StartWithGuardian(bool rest) {
        tamsel = testing_support::Start(L"\"" + install.Tamsel() + L"\" --start=true", install.dir.c_str());
        EXPECT_TRUE(tamsel.Valid());
        HWND window = WaitForDesktopWindow(0, rest, kComeBackTimeoutMs);
        EXPECT_NE(window, nullptr) << (rest ? "no rest screen, topmost" : "no desktop window");
        EXPECT_TRUE(WaitUntil([] { return GuardingGuardian() != 0; }, kComeBackTimeoutMs))
            << "the guardian did not start: " << CountProcesses(L"Warvel.exe") << " Warvel.exe";
        return window;
    }

    Install install;
    HWND taskbar = nullptr;
    Process tamsel;
};

struct KillCase {
    const char* name;
    bool rest;
    bool killGuardian;  // else the kid desktop
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KillRecovery : public LockTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillRecovery, TheEndedProgramComesBackInTheModeAndWithTheTimeItHad) {
    const KillCase c = GetParam();
    // A rest begins at the first tick with a use time of 0 minutes.
    desktop_testing::WriteKidSettings(c.rest ? Settings(0, 30) : Settings(30, 1));
    HWND window = StartWithGuardian(c.rest);
    ASSERT_NE(window, nullptr);
    const DWORD guardian = GuardingGuardian();
    ASSERT_NE(guardian, 0u);
    ASSERT_GT(WaitForCountdown(window, 30 * 60 - 1), 0) << "no countdown ticks";
    // Other lengths from now on: a desktop that started afresh instead of going on would
    // show a use time of an hour or a rest of 50 minutes.
    desktop_testing::WriteKidSettings(c.rest ? Settings(0, 50) : Settings(60, 1));

    if (c.killGuardian) {
        testing_support::KillProcesses(L"Warvel.exe");
        ASSERT_TRUE(WaitUntil([&] { return GuardingGuardian() != 0 && GuardingGuardian() != guardian; },
                              kComeBackTimeoutMs))
            << "no guardian came back: " << CountProcesses(L"Warvel.exe") << " Warvel.exe";
        // Its hook is in place a moment after its process runs.
        EXPECT_TRUE(WaitUntil([] { return ProbeKeyBlocked(VK_LWIN) == 1; }))
            << "the Windows key is not swallowed again";
        EXPECT_EQ(ProbeKeyBlocked(VK_F1), 1);
        EXPECT_EQ(FindWindowW(nullptr, kTitle), window) << "the desktop did not go on";
        EXPECT_EQ(Topmost(window), c.rest);
    } else {
        const int before = ShownCountdownSeconds(window);
        const ULONGLONG killedAt = GetTickCount64();
        tamsel.Kill();
        HWND back = WaitForDesktopWindow(ProcessIdOf(window), c.rest, kComeBackTimeoutMs);
        ASSERT_NE(back, nullptr) << "the desktop did not come back" << (c.rest ? " topmost" : "");
        const int after = WaitForCountdown(back, before);
        const int elapsed = static_cast<int>((GetTickCount64() - killedAt + 999) / 1000);
        std::printf("[%s] %d s left before, %d s after coming back, %d s later\n", c.name, before, after, elapsed);
        // It went on from where it was: never more time, and no more lost than the seconds
        // that passed (a desktop is never counted down while it is away).
        EXPECT_GT(after, 0) << "no countdown on the desktop that came back";
        EXPECT_LE(after, before);
        EXPECT_GE(after, before - elapsed - 2);
        EXPECT_EQ(Topmost(back), c.rest);
        EXPECT_EQ(GuardingGuardian(), guardian) << "not the one guardian: " << CountProcesses(L"Warvel.exe");
        window = back;
    }
    EXPECT_FALSE(IsShown(taskbar)) << "the taskbar shows";
    EXPECT_EQ(CountProcesses(L"Tamsel.exe"), 1);

    // A clean end afterwards still ends both and shows the taskbar.
    LogOff();
    EXPECT_TRUE(WaitUntil([] { return CountProcesses(L"Tamsel.exe") + CountProcesses(L"Warvel.exe") == 0; }));
    EXPECT_TRUE(IsShown(taskbar));
}

INSTANTIATE_TEST_SUITE_P(Cases, KillRecovery,
                         ::testing::Values(KillCase{"desktop ended in Use mode", false, false},
                                           KillCase{"desktop ended during a rest", true, false},
                                           KillCase{"guardian ended in Use mode", false, true},
                                           KillCase{"guardian ended during a rest", true, true}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                             return std::string(info.param.killGuardian ? "Guardian" : "Desktop") +
                                    (info.param.rest ? "EndedInRest" : "EndedInUse");
                         });

// Each one brought back watches in turn: a guardian brought back by the desktop brings the
// desktop back, and a desktop brought back by the guardian brings the guardian back.
TEST_F(LockTest, WhatComesBackWatchesInTurn) {
    desktop_testing::WriteKidSettings(Settings(30, 1));
    HWND window = StartWithGuardian(false);
    ASSERT_NE(window, nullptr);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const DWORD guardian = GuardingGuardian();
        testing_support::KillProcesses(L"Warvel.exe");
        ASSERT_TRUE(WaitUntil([&] { return GuardingGuardian() != 0 && GuardingGuardian() != guardian; },
                              kComeBackTimeoutMs))
            << "no guardian came back";
        ASSERT_GT(WaitForCountdown(window, 30 * 60), 0);
        const DWORD desktop = ProcessIdOf(window);
        const std::vector<DWORD> ended = ProcessIds(L"Tamsel.exe");
        ASSERT_EQ(ended.size(), 1u);
        testing_support::KillProcesses(L"Tamsel.exe");
        window = WaitForDesktopWindow(desktop, false, kComeBackTimeoutMs);
        ASSERT_NE(window, nullptr) << "the desktop did not come back; " << Seen();
        EXPECT_GT(WaitForCountdown(window, 30 * 60), 0) << "no use countdown on the desktop that came back";
    }
    EXPECT_FALSE(IsShown(taskbar));
    EXPECT_NE(GuardingGuardian(), 0u);
}

enum class Exit { Password, HotKey, LogOff, PlainStartEnded };

struct ExitCase {
    const char* name;
    Exit exit;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ExitsBringNothingBack : public LockTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitsBringNothingBack, NoProgramOfTheTwoIsLeft) {
    const ExitCase c = GetParam();
    desktop_testing::WriteKidSettings(Settings(30, 1));
    HWND window = nullptr;
    if (c.exit == Exit::PlainStartEnded) {
        tamsel = testing_support::Start(L"\"" + install.Tamsel() + L"\"", install.dir.c_str());
        window = WaitForDesktopWindow(0, false, kComeBackTimeoutMs);
    } else {
        window = StartWithGuardian(false);
    }
    ASSERT_NE(window, nullptr);

    switch (c.exit) {
    case Exit::Password:
        // Enter on the empty box puts the focus there; then the password and Enter.
        BringToFront(window);
        PressKeys({VK_RETURN, '1', '2', '3', '4', VK_RETURN});
        break;
    case Exit::HotKey:
        // The hot key is registered a moment after the guardian starts: pressed until it ends.
        WaitUntil([] {
            testing_support::PressChord({VK_CONTROL, VK_MENU, 'K'});
            return CountProcesses(L"Warvel.exe") == 0;
        });
        break;
    case Exit::LogOff: LogOff(); break;
    case Exit::PlainStartEnded:
        EXPECT_EQ(CountProcesses(L"Warvel.exe"), 0) << "a plain start has a guardian";
        tamsel.Kill();
        break;
    }
    EXPECT_TRUE(WaitUntil([] { return CountProcesses(L"Tamsel.exe") + CountProcesses(L"Warvel.exe") == 0; }))
        << CountProcesses(L"Tamsel.exe") << " Tamsel.exe and " << CountProcesses(L"Warvel.exe") << " Warvel.exe left";
    // The quiet window is the point here: nothing may come back within it.
    testing_support::QuietWindow(kQuietMs);
    EXPECT_EQ(CountProcesses(L"Tamsel.exe"), 0) << "a desktop came back";
    EXPECT_EQ(CountProcesses(L"Warvel.exe"), 0) << "a guardian came back";
    // Nobody watched the plain start, and nobody showed the taskbar after it.
    if (c.exit != Exit::PlainStartEnded) {
        EXPECT_TRUE(IsShown(taskbar));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitsBringNothingBack,
                         ::testing::Values(ExitCase{"password exit", Exit::Password},
                                           ExitCase{"Ctrl+Alt+K", Exit::HotKey},
                                           ExitCase{"log-off", Exit::LogOff},
                                           ExitCase{"a start without --start=true ended", Exit::PlainStartEnded}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) {
                             switch (info.param.exit) {
                             case Exit::Password: return std::string("PasswordExit");
                             case Exit::HotKey: return std::string("HotKey");
                             case Exit::LogOff: return std::string("LogOff");
                             case Exit::PlainStartEnded: return std::string("PlainStartEnded");
                             }
                             return std::string();
                         });

int TraceLines(const std::wstring& path) {
    const std::string trace = testing_support::ReadFileBytes(path);
    int lines = 0;
    for (size_t at = trace.find("pid="); at != std::string::npos; at = trace.find("pid=", at + 1)) ++lines;
    return lines;
}

// The desktop's executable replaced, while it runs, by a maker-signed program that ends at
// once whatever its command line (as a crash at start would): ended from outside, it is
// brought back three times at most, and the guardian guards on.
TEST_F(LockTest, ADesktopThatFailsAtStartIsStartedAtMostThreeTimes) {
    desktop_testing::WriteKidSettings(Settings(30, 1));
    HWND window = StartWithGuardian(false);
    ASSERT_NE(window, nullptr);
    const DWORD guardian = GuardingGuardian();
    std::printf("[failing desktop] before the end: %s\n", Seen().c_str());
    // A running program's file can be renamed, not overwritten.
    ASSERT_TRUE(MoveFileW(install.Tamsel().c_str(), (install.dir + L"\\Tamsel-ran.exe").c_str()));
    ASSERT_TRUE(testing_support::CopyFileTo(testing_support::BinPath(L"standin-maker.exe"), install.Tamsel()));
    ASSERT_TRUE(testing_support::WriteFileBytes(install.Tamsel() + L".fail", ""));

    tamsel.Kill();
    const std::wstring trace = install.Tamsel() + L".trace";
    EXPECT_TRUE(WaitUntil([&] { return TraceLines(trace) >= 3; }, kComeBackTimeoutMs))
        << TraceLines(trace) << " starts of the failing desktop; " << Seen();
    // The quiet window is the point: no fourth start follows.
    testing_support::QuietWindow(2 * kQuietMs);
    EXPECT_EQ(TraceLines(trace), 3) << testing_support::ReadFileBytes(trace);
    EXPECT_EQ(GuardingGuardian(), guardian) << "the guardian does not guard on";
    EXPECT_EQ(ProbeKeyBlocked(VK_F1), 1) << "the keys are no longer blocked";
    EXPECT_FALSE(IsShown(taskbar));
}

}  // namespace
}  // namespace robustness
