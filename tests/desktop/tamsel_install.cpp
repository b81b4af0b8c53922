// Tamsel.exe from a test install layout, seen from the test process.
#include "tamsel_install.h"

#include <gtest/gtest.h>

#include "desktop_frame.h"
#include "input.h"
#include "test_support.h"

namespace desktop_testing {

using testing_support::BinPath;
using testing_support::CopyFileTo;
using testing_support::WaitUntil;

// Each copy is checked with EXPECT_TRUE, so a failed copy marks the test failed but the layout is
// still returned and the test goes on. The Tamsel folder is made inside the fresh temp folder,
// where Browser() also looks.
Layout MakeLayout(const std::wstring& name, const wchar_t* guardian, const wchar_t* skin) {
    Layout layout;
    layout.parent = testing_support::FreshTempDir(name);
    layout.app = layout.parent + L"\\Tamsel";
    CreateDirectoryW(layout.app.c_str(), nullptr);
    EXPECT_TRUE(CopyFileTo(BinPath(L"Tamsel.exe"), layout.Exe()));
    EXPECT_TRUE(CopyFileTo(BinPath(L"DuiLib.dll"), layout.app + L"\\DuiLib.dll"));
    EXPECT_TRUE(testing_support::CopyTree(BinPath(skin), layout.app + L"\\skin"));
    // With a null guardian no Warvel.exe is copied.
    if (guardian) {
        EXPECT_TRUE(CopyFileTo(BinPath(guardian), layout.Guardian()));
    }
    return layout;
}

// The lambda stores each lookup in window, so the value returned is the last lookup the wait made.
HWND WaitForDesktop() {
    HWND window = nullptr;
    WaitUntil(
        [&] {
            window = FindWindowW(nullptr, a::kWindowTitle);
            return window && IsWindowVisible(window);
        },
        testing_support::kDeadlineMs);
    return window;
}

bool Topmost(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// Only the first Edit child is tried. Focus counts when that edit holds the focus of the window's
// GUI thread and the window is in the foreground. Up to five clicks are made at the edit's centre,
// and each is waited on for a fifth of the deadline.
HWND FocusPasswordBox(HWND window) {
    HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
    if (!edit) return nullptr;
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    auto focused = [&] {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) && info.hwndFocus == edit && GetForegroundWindow() == window;
    };
    for (int attempt = 0; attempt < 5 && !focused(); ++attempt) {
        RECT box = {};
        GetWindowRect(edit, &box);
        testing_support::ClickAt((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        // A click that came before the window could take it is made again.
        WaitUntil(focused, testing_support::kDeadlineMs / 5);
    }
    return focused() ? edit : nullptr;
}

}  // namespace desktop_testing
