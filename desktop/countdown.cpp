// The use and rest countdowns: window timers 0 and 1, Use mode at the bottom of the
// z-order, Rest mode topmost over everything.
#include "desktop_frame.h"
#include "rest_notice_crossing.h"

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
    if (timerId == kUseTimerId) {
        if (m_useSecondsLeft > 0) {
            const int before = m_useSecondsLeft--;
            SetControlText(m_lblUseTimer, FormatCountdown(m_useSecondsLeft));
            // A use countdown left running hidden during a rest warns of nothing.
            if (!m_restMode && CrossedRestNoticeThreshold(before, m_useSecondsLeft))
                m_restNotice.Show(m_useSecondsLeft, m_chineseUi);
            return;
        }
        EnterRestMode();
    } else if (timerId == kRestTimerId) {
        if (m_restSecondsLeft > 0) {
            --m_restSecondsLeft;
            SetControlText(m_lblRestTimer, FormatCountdown(m_restSecondsLeft));
            MirrorRestDisplay();
            return;
        }
        LeaveRestMode();
    }
}

// Leaving a rest, the use display is left to the caller: it shows only while a use
// countdown runs.
void DesktopFrame::ShowRestDisplay(bool rest) {
    if (rest) SetControlVisible(m_lytUseTimer, false);
    SetControlVisible(m_lytRestTimer, rest);
    SetControlVisible(m_btnOk, !rest);
    SetControlVisible(m_btnOkRest, rest);
    m_restMode = rest;
    MirrorRestDisplay();
}

void DesktopFrame::EnterRestMode() {
    m_restNotice.Close();
    const HWND window = GetHWND();
    KillTimer(window, kUseTimerId);
    // Both durations afresh: the parent may have changed them during the use period.
    // Timing switched off in the meantime: no rest, and no countdown any more.
    if (!LoadKidSettings(SettingsScope::Timing)) return;
    PlaceInZOrder(window, HWND_TOPMOST);
    ShowRestDisplay(true);
    // A browser button focused before the rest would still take Space and Enter under the
    // rest screen: the focus goes to the password box, which the rest leaves in view.
    if (m_ebPwd) m_ebPwd->SetFocus();
    if (m_restSecondsLeft > 0) {
        SetTimer(window, kRestTimerId, kTickMs, nullptr);
        KillTimer(window, kUseTimerId);
    }
}

void DesktopFrame::LeaveRestMode() {
    const HWND window = GetHWND();
    KillTimer(window, kRestTimerId);
    LoadKidSettings(SettingsScope::Timing);
    // The load shows the use display when it starts the use countdown; the counter left
    // from before restarts it below. Otherwise no countdown runs and none is shown.
    const bool useCountdownRuns = (m_lytUseTimer && m_lytUseTimer->IsVisible()) || m_useSecondsLeft > 0;
    SetControlVisible(m_lytUseTimer, useCountdownRuns);
    ShowRestDisplay(false);
    DropToBottom();
    StartBrowser();
    if (m_useSecondsLeft > 0) {
        SetTimer(window, kUseTimerId, kTickMs, nullptr);
        KillTimer(window, kRestTimerId);
    }
}

void DesktopFrame::OnTimingEnable() {
    // A reload starts the countdown afresh: what the notice says may no longer hold.
    m_restNotice.Close();
    LoadKidSettings(SettingsScope::Timing);
    // The load shows the use display exactly when it starts the use countdown. During a
    // rest that would run the whole use period under a topmost rest screen: a new use
    // period begins now instead, at the bottom (the browser still runs beneath).
    if (m_restMode && m_lytUseTimer && m_lytUseTimer->IsVisible()) {
        KillTimer(GetHWND(), kRestTimerId);
        ShowRestDisplay(false);
        DropToBottom();
    }
}

void DesktopFrame::StopUseCountdown() {
    m_restNotice.Close();
    KillTimer(GetHWND(), kUseTimerId);
    SetControlVisible(m_lytUseTimer, false);
}

void DesktopFrame::StopCountdowns() {
    m_restNotice.Close();
    const HWND window = GetHWND();
    KillTimer(window, kUseTimerId);
    KillTimer(window, kRestTimerId);
    SetControlVisible(m_lytUseTimer, false);
    const bool wasResting = m_restMode;
    ShowRestDisplay(false);
    // With timing off nothing may keep the screen covered: a rest in progress ends at the
    // bottom, where the desktop lies whenever no rest runs.
    if (wasResting) DropToBottom();
}

}  // namespace a
