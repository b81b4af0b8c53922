// Generated hostile command lines given to the real Warvel.exe: no crash, no hang, the exit
// code and the action that its choice of action predicts.
#include <gtest/gtest.h>

#include <cstdio>

#include "cmdline_generator.h"
#include "fuzz_rng.h"
#include "process_harness.h"

namespace robustness {
namespace {

using testing_support::BinPath;
using testing_support::Process;

// The checks come after both waits, so the fake shell's taskbar and desktop icon view have had the
// full deadline to appear before a missing one stops the test.
TEST(WarvelCommandLines, OneShotRunsEndAsTheChoiceOfActionSays) {
    // For the whole run the test holds a mutex named "ZelvoWarvel", the name GuardMutexExists
    // looks for, and it stops at once when Held() is false.
    HeldMutex guard(L"ZelvoWarvel");
    ASSERT_TRUE(guard.Held());
    Process shell = testing_support::Start(L"\"" + BinPath(L"fake_shell.exe") + L"\"");
    ASSERT_TRUE(shell.Valid());
    WaitForInputIdle(shell.Handle(), 10000);
    HWND taskbar = WaitForTaskbar();
    HWND icons = nullptr;
    // The assignment inside the lambda keeps the last handle IconView found, so icons is non-null
    // exactly when the wait succeeded.
    testing_support::WaitUntil([&] { return (icons = IconView()) != nullptr; });
    ASSERT_NE(taskbar, nullptr);
    ASSERT_NE(icons, nullptr);

    const uint64_t seed = FuzzSeed();
    const uint64_t cases = FuzzCases(40);
    const std::wstring warvel = BinPath(L"Warvel.exe");
    // rows is indexed by choice.row and has six slots (0 to 5), though only rows 1 to 5 are
    // printed.
    uint64_t wrongCode = 0, wrongAction = 0, hangs = 0, rows[6] = {};
    for (uint64_t i = 0; i < cases; ++i) {
        const std::wstring line = FullCommandLine(warvel, MakeCommandLine(seed + 1000, i, kMaxCommandLine));
        const GuardianChoice choice = PredictGuardian(line);
        ++rows[choice.row];
        Rng rng(CaseSeed(seed, i));
        // Each window starts shown or hidden by its own coin flip, so a run that shows and a run
        // that hides can both change what is on screen.
        const bool taskbarBefore = rng.Chance(50), iconsBefore = rng.Chance(50);
        SetShown(taskbar, taskbarBefore);
        SetShown(icons, iconsBefore);

        Process run = testing_support::Start(line);
        ASSERT_TRUE(run.Valid()) << "case " << i << ": CreateProcess refused a line of " << line.size();
        DWORD code = WaitPumping(run, testing_support::kDeadlineMs);
        if (code == STILL_ACTIVE) {
            ++hangs;
            run.Kill();
            ADD_FAILURE() << "seed " << seed << " case " << i << ": Warvel still running (row " << choice.row << ")";
            // After a hang the process has been killed, so its exit code and the state of the
            // windows say nothing; the other checks are skipped.
            continue;
        }
        // Only row 1 acts on the icons and only row 2 acts on the taskbar. For example, row 1 with
        // show false and iconsBefore true expects the icons hidden and the taskbar left as it was.
        const bool iconsExpected = choice.row == 1 ? choice.show : iconsBefore;
        const bool taskbarExpected = choice.row == 2 ? choice.show : taskbarBefore;
        // The counter goes up only on a wrong code, because && stops at the comparison. Every
        // wrong code counts in the final check, but only the first five get a message.
        if (static_cast<int>(code) != choice.exitCode && ++wrongCode <= 5)
            ADD_FAILURE() << "seed " << seed << " case " << i << ": exit code " << code << ", row " << choice.row
                          << " gives " << choice.exitCode << "; line of " << line.size() << " units";
        if ((IsShown(icons) != iconsExpected || IsShown(taskbar) != taskbarExpected) && ++wrongAction <= 5)
            ADD_FAILURE() << "seed " << seed << " case " << i << ": row " << choice.row << " show " << choice.show
                          << ": icons " << IsShown(icons) << " (expected " << iconsExpected << "), taskbar "
                          << IsShown(taskbar) << " (expected " << taskbarExpected << ")";
    }
    // Both windows are shown again so that whatever runs next starts from a shown taskbar and icon
    // view.
    SetShown(taskbar, true);
    SetShown(icons, true);
    shell.Kill();
    std::printf("[warvel] %llu runs (rows 1-5: %llu %llu %llu %llu %llu), wrong exit codes %llu, wrong actions %llu, "
                "hangs %llu\n",
                static_cast<unsigned long long>(cases), static_cast<unsigned long long>(rows[1]),
                static_cast<unsigned long long>(rows[2]), static_cast<unsigned long long>(rows[3]),
                static_cast<unsigned long long>(rows[4]), static_cast<unsigned long long>(rows[5]),
                static_cast<unsigned long long>(wrongCode), static_cast<unsigned long long>(wrongAction),
                static_cast<unsigned long long>(hangs));
    EXPECT_EQ(wrongCode + wrongAction + hangs, 0u);
}

}  // namespace
}  // namespace robustness
