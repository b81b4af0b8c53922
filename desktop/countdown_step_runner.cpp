// The frame's step runner: the countdown's steps taken on the window. Window timers 0 and
// 1, Use mode at the bottom of the z-order, Rest mode topmost over everything.
// UseRestCountdown decides; the frame takes the steps.
#include "desktop_frame.h"

namespace a {

namespace {

void PlaceInZOrder(HWND window, HWND insertAfter) {
    SetWindowPos(window, insertAfter, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

}  // namespace

void DesktopFrame::DropToBottom() {
    // HWND_BOTTOM alone leaves a window topmost on some systems (Wine), and activating the
    // window raises it again: either way the desktop would keep covering the browser.
    const HWND window = GetHWND();
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

DuiLib::CStdString FormatCountdown(int seconds) {
    if (seconds < 0) seconds = 0;
    const int hours = seconds / 3600;
    const int minutes = (seconds - 3600 * hours) / 60;
    DuiLib::CStdString text;
    if (hours > 0)
        text.Format(L"%d:%02d:%02d", hours, minutes, seconds % 60);
    else
        text.Format(L"%02d:%02d", minutes, seconds % 60);
    return text;
}

void DesktopFrame::OnTimer(UINT_PTR timerId) {
    if (timerId == kUseTimerId)
        RunCountdownSteps(m_countdown.TickUse());
    else if (timerId == kRestTimerId)
        RunCountdownSteps(m_countdown.TickRest());
    else
        return;
    // A taskbar the shell showed without a word (Wine reports no shown window) goes at the
    // next tick.
    m_shellCover.Pass();
}

void DesktopFrame::ShowRestDisplay(bool rest) {
    SetControlVisible(m_lytRestTimer, rest);
    m_passwordGate.ShowRestButton(rest);
    MirrorRestDisplay();
}

void DesktopFrame::RunCountdownSteps(const CountdownSteps& steps) {
    const HWND window = GetHWND();
    for (const CountdownAction& action : steps) {
        switch (action.step) {
        case CountdownStep::StartUseTimer: SetTimer(window, kUseTimerId, kTickMs, nullptr); break;
        case CountdownStep::StopUseTimer: KillTimer(window, kUseTimerId); break;
        case CountdownStep::StartRestTimer: SetTimer(window, kRestTimerId, kTickMs, nullptr); break;
        case CountdownStep::StopRestTimer: KillTimer(window, kRestTimerId); break;
        case CountdownStep::ShowUseCountdown: SetControlVisible(m_lytUseTimer, true); break;
        case CountdownStep::HideUseCountdown: SetControlVisible(m_lytUseTimer, false); break;
        case CountdownStep::ShowRestDisplay:
            ShowRestDisplay(true);
            // A browser button focused before the rest lies under the rest screen, where no
            // key presses it: the focus goes to the password box, which the rest leaves in
            // view, so that the keyboard still reaches what the rest offers.
            m_passwordGate.FocusPassword();
            break;
        case CountdownStep::HideRestDisplay: ShowRestDisplay(false); break;
        case CountdownStep::ShowUseSecondsLeft:
            SetControlText(m_lblUseTimer, FormatCountdown(action.seconds));
            break;
        case CountdownStep::ShowRestSecondsLeft:
            SetControlText(m_lblRestTimer, FormatCountdown(action.seconds));
            MirrorRestDisplay();
            break;
        case CountdownStep::RaiseOverEverything:
            PlaceInZOrder(window, HWND_TOPMOST);
            // Whatever is made topmost later goes under the rest again.
            m_shellCover.RestShown(true);
            break;
        case CountdownStep::DropToBottom:
            m_shellCover.RestShown(false);
            DropToBottom();
            break;
        case CountdownStep::StartBrowser: StartBrowser(); break;
        case CountdownStep::ShowRestNotice: m_restNotice.Show(action.seconds, m_chineseUi); break;
        case CountdownStep::CloseRestNotice: m_restNotice.Close(); break;
        }
    }
    m_guardianLink.Record(m_countdown.State());
}

void DesktopFrame::OnTimingEnable() {
    RunCountdownSteps(m_countdown.Reload(LoadKidSettings(SettingsScope::Timing)));
}

void DesktopFrame::StopCountdowns() { RunCountdownSteps(m_countdown.Disable()); }

}  // namespace a
