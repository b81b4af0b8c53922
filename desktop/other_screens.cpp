// The kid desktop over every monitor: the window covers the whole virtual screen, the
// content lies on the primary monitor, and every other monitor shows the scene of the mode
// (with the rest countdown during a rest), so that no screen is left to the child.
#include "desktop_frame.h"
#include "monitor_layout.h"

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

void DesktopFrame::CoverAllMonitors(bool toBottom) {
    const MonitorLayout layout = ReadMonitorLayout();
    const RECT& screen = layout.virtualScreen;
    // A window over several monitors is never scaled by the system: the content takes the
    // primary monitor's DPI, wherever most of the window lies.
    m_PaintManager.SetDpi(layout.primaryDpi);
    FitBottomBar();
    // The content first, so that the resize lays it out once, where it belongs.
    m_PaintManager.SetRootRect(InVirtualScreen(layout.primary, screen));
    m_PaintManager.RemoveBackdrops();
    m_otherScreens.clear();
    for (const RECT& monitor : layout.others) {
        DuiLib::CControlUI* scene = DuiLib::CPaintManagerUI::BuildControls(kOtherScreenSkin);
        // Without that skin file the other monitors are still covered, in plain white.
        if (!scene) break;
        m_PaintManager.AddBackdrop(scene, InVirtualScreen(monitor, screen));
        m_otherScreens.push_back({FindChild(scene, L"lytOtherRest"), FindChild(scene, L"lblOtherRestTimer")});
    }
    MirrorRestDisplay();
    // Shown without activation: activating would raise the desktop over the other windows.
    UINT flags = SWP_SHOWWINDOW | SWP_NOACTIVATE;
    if (!toBottom) flags |= SWP_NOZORDER;
    SetWindowPos(GetHWND(), HWND_BOTTOM, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, flags);
}

void DesktopFrame::MirrorRestDisplay() {
    const bool rest = m_lytRestTimer && m_lytRestTimer->IsVisible();
    const DuiLib::CStdString countdown = m_lblRestTimer ? m_lblRestTimer->GetText() : DuiLib::CStdString();
    for (const OtherScreen& screen : m_otherScreens) {
        SetControlText(screen.restCountdown, countdown);
        SetControlVisible(screen.rest, rest);
    }
}

}  // namespace a
