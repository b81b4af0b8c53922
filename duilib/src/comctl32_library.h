// comctl32.dll loaded on first use: only the tooltip needs it, once the mouse rests on a
// control that has one; most runs never show a tooltip.
#pragma once

namespace DuiLib {

// Loads comctl32.dll and registers its window classes on the first call. False when the
// DLL or InitCommonControlsEx is missing or fails: no tooltip can then be made.
bool LoadCommonControls();

}  // namespace DuiLib
