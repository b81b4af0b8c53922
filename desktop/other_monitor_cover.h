// The kid desktop over every monitor: the window covers the whole virtual screen, the
// content lies on the primary monitor, and every other monitor shows the scene of the mode
// (with the rest countdown during a rest), so that no screen is left to the child.
#pragma once

#include <vector>

#include "UIlib.h"

namespace a {

class OtherMonitorCover {
public:
    // Lays the window over the virtual screen as the monitors are now, with a scene on every
    // monitor but the primary one showing the rest display last given. `toBottom` also puts
    // the window at the bottom of the z-order.
    void Cover(DuiLib::CPaintManagerUI& manager, HWND window, bool toBottom);
    // The primary monitor's rest display on the others: shown or not, and its countdown.
    void ShowRest(bool rest, const DuiLib::CStdString& countdown);

private:
    void ShowRestOnScenes() const;

    struct Scene {
        DuiLib::CControlUI* rest;           // the night scene, shown during a rest
        DuiLib::CControlUI* restCountdown;
    };
    std::vector<Scene> m_scenes;  // one per monitor but the primary
    bool m_rest = false;
    DuiLib::CStdString m_restCountdown;
};

}  // namespace a
