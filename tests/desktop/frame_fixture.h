// A real DesktopFrame window in the test process, created the way Tamsel.exe creates it,
// drawn from the test skin (bin\test-skin), with the kid settings file as a real file.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "desktop_frame.h"
#include "test_support.h"

namespace desktop_testing {

// bin\test-skin: every control the frame knows, Chinese captions, plus "SysClose".
std::wstring TestSkinDir();
// Sets the UI library's instance (the test exe) and resource path (a skin folder).
void UseSkin(const std::wstring& skinDir);

// "<LocalAppData>\Zelvo\User Data\Kid Settings".
std::wstring KidSettingsFile();
// Writes the settings file (folders created as needed); RemoveKidSettings deletes it.
void WriteKidSettings(const std::string& bytes);
void RemoveKidSettings();

// The browser a frame in this process starts: bin\..\Zelvo.exe. PlaceBrowser copies a
// stand-in there (bin\standin-maker.exe signed by the maker, bin\standin-other.exe signed
// by someone else, bin\standin.exe unsigned) with no trace yet; RemoveBrowser ends every
// "Zelvo.exe" and deletes both files.
std::wstring BrowserPath();
void PlaceBrowser(const std::wstring& standinName);
void RemoveBrowser();
// Lines the stand-in browser has appended to its trace: one per start.
int BrowserStarts();

// A stand-in guardian: bin\standin.exe as "Warvel.exe" in a fresh folder named `folder`,
// started hidden; the test fails (fatally) when it does not run. Call it in
// ASSERT_NO_FATAL_FAILURE.
void StartStandInGuardian(const wchar_t* folder, testing_support::Process* guardian);

// Pumps this thread's messages for a while or until `hwnd` is gone; a WM_QUIT met on the
// way (the frame's destructor posts one) is taken off the queue and reported.
struct PumpResult {
    bool windowGone = false;
    bool quitPosted = false;
};
PumpResult PumpUntilGone(HWND hwnd, DWORD timeoutMs);

class DesktopFrameTest : public ::testing::Test {
protected:
    // The test skin is in place and no settings file exists; Open() creates the frame, so
    // a test writes its settings first.
    void SetUp() override;
    // Destroys a frame still open, removes the settings file and the browser, ends every
    // "Warvel.exe".
    void TearDown() override;

    // new a::DesktopFrame, CreateWnd(nullptr, kWindowTitle, "kid_float", 4): InitWindow and
    // its settings load run. Fails the test when no window results.
    void Open();
    // DestroyWindow and pump: the library deletes the frame, whose destructor shows the
    // taskbar, stops the guardian and posts WM_QUIT (drained here).
    PumpResult Close();
    // After something inside the frame closed it: pump until the window is gone.
    PumpResult WaitClosed(DWORD timeoutMs = testing_support::kDeadlineMs);

    DuiLib::CControlUI* Control(const wchar_t* name) const;
    std::wstring Text(const wchar_t* name) const;
    bool Visible(const wchar_t* name) const;
    bool Topmost() const;
    // A tick of a countdown timer, as the system would deliver it.
    void Tick(UINT_PTR timerId, int count = 1);
    // Whether a window timer of the frame runs (probed by killing and restarting it).
    bool TimerRunning(UINT_PTR timerId) const;
    // A click notification from a control, as the library raises it.
    void Click(const wchar_t* name);

    a::DesktopFrame* frame = nullptr;
    HWND hwnd = nullptr;
};

}  // namespace desktop_testing
