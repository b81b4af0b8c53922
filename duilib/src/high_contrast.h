// High contrast: while the system asks for it, the controls are drawn in the system's
// colours, without background pictures, gradients, shadows or smoothing, in the same places;
// a drawn icon stays, as a silhouette in the text's colour.
#pragma once

#include "UIlib.h"

namespace DuiLib {

struct PaintManagerState;

// The state as last read (the first call reads it).
bool HighContrastOn();
// A system colour (COLOR_*) in the library's 0xAARRGGBB form.
DWORD SystemColour(int index);
// What lies under every control: white, or the system's window colour.
HBRUSH BackgroundBrush();

// WM_SETTINGCHANGE (high contrast) or WM_SYSCOLORCHANGE: reads the state again, then lays
// out (fonts) and repaints the window and its native children.
void ApplySystemLook(PaintManagerState* state);

}  // namespace DuiLib
