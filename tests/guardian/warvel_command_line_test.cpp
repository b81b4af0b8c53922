// Warvel.exe under Wine: which action a command line chooses, and the exit code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "warvel_harness.h"

using namespace warvel_harness;
using testing_support::Process;

namespace {

// The state each window must be in once the run has ended. Untouched means the window keeps
// whatever state it started in.
enum class Effect { Untouched, Shown, Hidden };
// How the command line is put together: as the kid desktop does (program path, a blank,
// the options), with a quoted program path, or the options alone without any path.
enum class Form { KidDesktop, Quoted, Bare };

// One command line and everything it must lead to.
struct Row {
    Form form;
    const wchar_t* options;
    Effect icons;    // desktop icon list, once the run has ended
    Effect taskbar;  // taskbar, once the run has ended
    bool guardMode;  // keeps running with the mutex until Ctrl+Alt+K
    // Compared with the process's exit code. For guard-mode rows it is the code returned after the
    // hot key has ended the run.
    DWORD exitCode;
};

// The short names keep the columns of the table below aligned.
constexpr Effect U = Effect::Untouched, Shown = Effect::Shown, Hidden = Effect::Hidden;

// Each run takes a single action, as the rows with two options show. For example, --taskbar=false
// --desktop=true shows the icons and leaves the taskbar alone, and --start=true --taskbar=true
// shows the taskbar without entering guard mode. Rows where no action applies, such as the empty
// command line, expect exit code 0.
const Row kRows[] = {
    // form             options                             icons   taskbar guard  exit
    {Form::KidDesktop, L"--start=true", Shown, Shown, true, 1},
    {Form::Bare, L"--start=true", Shown, Shown, true, 1},
    {Form::Quoted, L"--hotkey=true", Shown, Shown, true, 1},
    {Form::Quoted, L"--desktop=false --taskbar=false", Hidden, U, false, 1},
    {Form::Quoted, L"--taskbar=false --desktop=true", Shown, U, false, 1},
    {Form::Quoted, L"--desktop= true ", Shown, U, false, 1},
    {Form::Quoted, L"--desktop=true now", Hidden, U, false, 1},
    {Form::Quoted, L"--desktop=True", Hidden, U, false, 1},
    {Form::Quoted, L"--desktop=true\t", Hidden, U, false, 1},
    {Form::Quoted, L"--desktop=\ttrue", Hidden, U, false, 1},
    {Form::Quoted, L"--desktop=--taskbar=false", U, Hidden, false, 1},
    {Form::Quoted, L"--taskbar=true", U, Shown, false, 1},
    {Form::Quoted, L"--taskbar=no", U, Hidden, false, 1},
    {Form::Quoted, L"--hotkey=true --desktop=false", Hidden, U, false, 1},
    {Form::Quoted, L"--start=true --taskbar=true", U, Shown, false, 1},
    {Form::Quoted, L"--start=true --start=false", U, U, false, 0},
    {Form::Quoted, L"--start=True", U, U, false, 0},
    {Form::Quoted, L"--start=true\t", U, U, false, 0},
    {Form::Quoted, L"--start=false --quit=true", U, U, false, 1},
    {Form::Quoted, L"--hotkey=no --start=true", U, U, false, 1},
    {Form::Quoted, L"--quit=true", U, U, false, 1},
    {Form::Quoted, L"--quit=yes", U, U, false, 0},
    {Form::Quoted, L"--desktop= --quit=", U, U, false, 0},
    {Form::Quoted, L"", U, U, false, 0},
    {Form::Bare, L"", U, U, false, 0},
};

// KidDesktop puts the unquoted path, a blank and the options together; Quoted wraps the path in
// quotes. Bare leaves the switch and is started through the harness's StartWarvelBare.
Process StartRow(const Row& row) {
    switch (row.form) {
    case Form::KidDesktop:
        return testing_support::Start(WarvelPath() + L" " + row.options);
    case Form::Quoted:
        return testing_support::Start(L"\"" + WarvelPath() + L"\" " + row.options);
    case Form::Bare:
        break;
    }
    return StartWarvelBare(row.options);
}

// A window the run must change starts in the other state; one it must leave alone
// starts in `untouchedShown`.
bool InitiallyShown(Effect effect, bool untouchedShown) {
    // A window that must be hidden starts shown, so the run has a change to make. An Untouched
    // window starts in untouchedShown.
    return effect == Effect::Untouched ? untouchedShown : effect == Effect::Hidden;
}

// For example, Untouched with initiallyShown false expects false, while Shown expects true
// whatever the start.
bool ExpectedShown(Effect effect, bool initiallyShown) {
    return effect == Effect::Untouched ? initiallyShown : effect == Effect::Shown;
}

// Builds the trace label for a row. Tabs are written as \t so they can be seen; each wide
// character is narrowed to one char, which holds for the ASCII options in the table.
std::string Describe(const Row& row, bool untouchedShown) {
    std::string text = row.form == Form::Bare ? "[no path] " : row.form == Form::KidDesktop ? "[path] " : "[\"path\"] ";
    for (const wchar_t* c = row.options; *c; ++c) text += *c == L'\t' ? std::string("\\t") : std::string(1, char(*c));
    return text + (untouchedShown ? " (untouched windows shown)" : " (untouched windows hidden)");
}

}  // namespace

TEST(WarvelCommandLine, ChoosesActionInFixedOrderAndExitsWithItsCode) {
    // A Warvel.exe left from an earlier run could hold the guard mutex, so the assertion below
    // could not start from false.
    testing_support::KillProcesses(L"Warvel.exe");
    // With --taskbar the fake shell adds a Shell_TrayWnd beside its Progman chain and list view.
    FakeShell shell(L"--taskbar");
    HWND icons = nullptr, taskbar = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindShellWindows(shell, &icons, &taskbar));
    ASSERT_FALSE(GuardMutexExists());

    // One-shot rows run twice, once with the untouched windows shown and once hidden. A change to
    // a window that must be left alone is then caught in whichever direction it goes.
    for (const Row& row : kRows) {
        // Guard mode always shows both at its end: start it with both hidden.
        const std::vector<bool> untouchedStates = row.guardMode ? std::vector<bool>{false} : std::vector<bool>{true, false};
        for (bool untouchedShown : untouchedStates) {
            SCOPED_TRACE(Describe(row, untouchedShown));
            const bool iconsBefore = InitiallyShown(row.icons, untouchedShown);
            const bool taskbarBefore = InitiallyShown(row.taskbar, untouchedShown);
            SetShown(icons, iconsBefore);
            SetShown(taskbar, taskbarBefore);
            // These checks confirm that SetShown took effect before the program starts; otherwise
            // an unchanged window could look like a right result.
            ASSERT_EQ(IsShown(icons), iconsBefore);
            ASSERT_EQ(IsShown(taskbar), taskbarBefore);

            Process warvel = StartRow(row);
            ASSERT_TRUE(warvel.Valid());
            DWORD exitCode;
            if (row.guardMode) {
                EXPECT_TRUE(testing_support::WaitUntil(GuardMutexExists));
                // Within the 300 ms wait the process is still running, so Wait returns
                // STILL_ACTIVE.
                EXPECT_EQ(warvel.Wait(300), STILL_ACTIVE) << "guard mode should wait for the hot key";
                EXPECT_EQ(IsShown(icons), iconsBefore) << "guard mode changed the icons before the hot key";
                EXPECT_EQ(IsShown(taskbar), taskbarBefore) << "guard mode changed the taskbar before the hot key";
                exitCode = EndWithHotKey(warvel);
            } else {
                exitCode = warvel.Wait(testing_support::kDeadlineMs);
                EXPECT_FALSE(GuardMutexExists()) << "a one-shot run took the guard mutex";
            }
            // A process still running is killed, so the next row does not start with it or with
            // its mutex.
            if (exitCode == STILL_ACTIVE) warvel.Kill();
            EXPECT_EQ(exitCode, row.exitCode);
            EXPECT_EQ(IsShown(icons), ExpectedShown(row.icons, iconsBefore)) << "desktop icon list";
            EXPECT_EQ(IsShown(taskbar), ExpectedShown(row.taskbar, taskbarBefore)) << "taskbar";
            // The mutex must be gone before the next row. Otherwise a later guard-mode row could
            // pass its mutex check on a mutex left over from this run.
            EXPECT_TRUE(testing_support::WaitUntil([] { return !GuardMutexExists(); }));
        }
    }
}
