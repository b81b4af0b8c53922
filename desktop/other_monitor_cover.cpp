// The window over every monitor, and the scenes of the monitors but the primary one.
#include "other_monitor_cover.h"

#include "monitor_layout.h"
#include "skin_controls.h"

namespace a {

namespace {

constexpr wchar_t kOtherScreenSkin[] = L"\\xml\\otherscreen.xml";

DuiLib::CControlUI* FindChild(DuiLib::CControlUI* control, const wchar_t* name) {
    if (!control) return nullptr;
    if (control->GetName() == name) return control;
    if (auto* container = dynamic_cast<DuiLib::CContainerUI*>(control))
        for (int i = 0; i < container->GetCount(); ++i)
            if (DuiLib::CControlUI* found = FindChild(container->GetItemAt(i), name)) return found;
    return nullptr;
}

}  // namespace

void OtherMonitorCover::Cover(DuiLib::CPaintManagerUI& manager, HWND window, bool toBottom) {
    const MonitorLayout layout = ReadMonitorLayout();
    const RECT& screen = layout.virtualScreen;
    // A window over several monitors is never scaled by the system: the content takes the
    // primary monitor's DPI, wherever most of the window lies.
    manager.SetDpi(layout.primaryDpi);
    // The content first, so that the resize lays it out once, where it belongs.
    manager.SetRootRect(InVirtualScreen(layout.primary, screen));
    manager.RemoveBackdrops();
    m_scenes.clear();
    for (const RECT& monitor : layout.others) {
        DuiLib::CControlUI* scene = DuiLib::CPaintManagerUI::BuildControls(kOtherScreenSkin);
        // Without that skin file the other monitors are still covered, in plain white.
        if (!scene) break;
        manager.AddBackdrop(scene, InVirtualScreen(monitor, screen));
        m_scenes.push_back({FindChild(scene, L"lytOtherRest"), FindChild(scene, L"lblOtherRestTimer")});
    }
    // The new scenes in the mode's state before the window shows them.
    ShowRestOnScenes();
    // Shown without activation: activating would raise the desktop over the other windows.
    UINT flags = SWP_SHOWWINDOW | SWP_NOACTIVATE;
    if (!toBottom) flags |= SWP_NOZORDER;
    SetWindowPos(window, HWND_BOTTOM, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, flags);
}

void OtherMonitorCover::ShowRest(bool rest, const DuiLib::CStdString& countdown) {
    m_rest = rest;
    m_restCountdown = countdown;
    ShowRestOnScenes();
}

void OtherMonitorCover::ShowRestOnScenes() const {
    for (const Scene& scene : m_scenes) {
        SetControlText(scene.restCountdown, m_restCountdown);
        SetControlVisible(scene.rest, m_rest);
    }
}

}  // namespace a
