// Tamsel.exe run from a test install layout and watched from the test process: where it
// lies, its window, its password box.
#pragma once

#include <windows.h>

#include <string>

namespace desktop_testing {

// <temp>\<name>\ holds Zelvo.exe when a test puts it there; <temp>\<name>\Tamsel\ holds
// Tamsel.exe, DuiLib.dll, skin\ and, when asked, a "Warvel.exe".
struct Layout {
    std::wstring parent;
    std::wstring app;
    std::wstring Exe() const { return app + L"\\Tamsel.exe"; }
    std::wstring Guardian() const { return app + L"\\Warvel.exe"; }
    std::wstring Browser() const { return parent + L"\\Zelvo.exe"; }
};

// `guardian`: a file under bin copied as the layout's "Warvel.exe" (a stand-in, or the real
// one), or none. `skin`: the skin folder under bin copied as the layout's "skin" (the
// product skin, or "test-skin" with its "SysClose").
Layout MakeLayout(const std::wstring& name, const wchar_t* guardian, const wchar_t* skin = L"skin");

// The desktop window once it is visible, or null.
HWND WaitForDesktop();

bool Topmost(HWND window);

// Clicks into the password box until it has the keyboard focus (a window that appears
// meanwhile, such as the guardian stand-in's, may take the focus first). Null if it never does.
HWND FocusPasswordBox(HWND window);

}  // namespace desktop_testing
