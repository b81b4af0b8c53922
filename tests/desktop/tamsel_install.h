// Tamsel.exe in a test install layout of its own under %TEMP%, and its window found from
// the test process.
#pragma once

#include <windows.h>

#include <string>

namespace desktop_testing {

constexpr DWORD kExitTimeoutMs = 15000;

// <temp>\<name>\ holds Zelvo.exe when a test puts it there; <temp>\<name>\Tamsel\ holds
// Tamsel.exe, DuiLib.dll, skin\ and, when asked, a stand-in "Warvel.exe".
struct Layout {
    std::wstring parent;
    std::wstring app;
    std::wstring Exe() const { return app + L"\\Tamsel.exe"; }
    std::wstring Guardian() const { return app + L"\\Warvel.exe"; }
    std::wstring Browser() const { return parent + L"\\Zelvo.exe"; }
};

// `skin`: the skin folder under bin copied as the layout's "skin" (the product skin, or
// "test-skin" with its "SysClose").
Layout MakeLayout(const std::wstring& name, const wchar_t* guardianStandin, const wchar_t* skin = L"skin");

// The visible desktop window, or null when none showed within kExitTimeoutMs.
HWND WaitForDesktop();

// Clicks into the password box until it has the keyboard focus (a window that appears
// meanwhile, such as the guardian stand-in's, may take the focus first). Null when it
// never got it.
HWND FocusPasswordBox(HWND window);

}  // namespace desktop_testing
