// The monitors as the kid desktop covers them.
#pragma once

#include <windows.h>

#include <vector>

namespace a {

// Screen coordinates. The virtual screen is the bounding box of every monitor; its corner
// lies left of or above (0, 0) when a monitor lies left of or above the primary one.
struct MonitorLayout {
    RECT virtualScreen{};
    RECT primary{};
    std::vector<RECT> others;
    int primaryDpi = 0;  // read only beside other monitors; 0 when the system cannot tell
};

MonitorLayout ReadMonitorLayout();

// A rectangle of the screen in the client coordinates of a window over the virtual screen.
RECT InVirtualScreen(const RECT& onScreen, const RECT& virtualScreen);

}  // namespace a
