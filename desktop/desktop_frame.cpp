// The desktop window itself: placement, taskbar, controls, captions, the routing of
// messages and clicks, and the teardown that ends the program.
#include "desktop_frame.h"

#include "process_control.h"
#include "taskbars.h"

namespace a {

using DuiLib::CControlUI;
using DuiLib::CStdString;

namespace {

constexpr wchar_t kSkinFile[] = L"\\xml\\desktopframe.xml";

// The skin's decorative lines are Chinese with some English beside them; an English
// desktop shows English only.
struct ControlText {
    const wchar_t* name;
    const wchar_t* text;
};
constexpr ControlText kEnglishDecorations[] = {
    {L"lblHello", L"Hello, little friend!"},
    {L"lblQuestion", L"Where shall we go today?"},
    {L"btnBrowserSys", L"Go online!"},
    {L"lblHint", L"Play a little, then rest your eyes!"},
    {L"lblRestHint", L"Close your eyes, look far away and stretch!"},
    {L"lblParents", L"Parents"},
};
// English second lines under a Chinese one: in English the first line says it already.
constexpr const wchar_t* kEnglishSecondLines[] = {L"lblQuestionEn", L"lblRestHintEn"};

}  // namespace

bool IsChineseUiLanguage(LANGID language) { return language == 0x0804 || language == 0x0404; }

// The countdown reads the file itself, without the frame's message line: a tick changes
// nothing but the countdown.
// A period's end reads the file as a timing load does, so a file gone by then shows the
// default-password hint too.
DesktopFrame::DesktopFrame() : m_countdown([this] { return LoadKidSettings(SettingsScope::Timing); }) {}

DesktopFrame::~DesktopFrame() {
    RestoreShell();
    PostQuitMessage(0);
}

void DesktopFrame::RestoreShell() {
    // The guardian goes first: it keeps the taskbars hidden while it guards. Its watch
    // stops before, so that nothing brings it back.
    m_guardianLink.EndGuardian();
    m_shellCover.GiveBack();
}

CStdString DesktopFrame::GetSkinFile() { return CStdString(kSkinFile); }

void DesktopFrame::InitWindow() {
    m_chineseUi = IsChineseUiLanguage(GetUserDefaultUILanguage());
    const bool gateFound = m_passwordGate.Attach(m_PaintManager, m_chineseUi);
    m_lblUseTimer = FindAs<DuiLib::CLabelUI>(m_PaintManager, L"lblUseTimer");
    m_lytUseTimer = FindAs<DuiLib::CContainerUI>(m_PaintManager, L"lytUseTimer");
    m_lblRestTimer = FindAs<DuiLib::CLabelUI>(m_PaintManager, L"lblRestTimer");
    m_lytRestTimer = FindAs<DuiLib::CContainerUI>(m_PaintManager, L"lytRestTimer");
    if (!gateFound || !m_lblUseTimer || !m_lytUseTimer || !m_lblRestTimer || !m_lytRestTimer) {
        // A skin without its password box or buttons would lock the PC with no way out:
        // never cover the screen or hide the taskbar, close at once instead.
        CloseDesktop();
        return;
    }

    // From the virtual screen's true corner: (0, 0) would leave a monitor left of or above
    // the primary one uncovered.
    CoverAllMonitors(true);

    m_shellCover.Start(GetHWND(), kShellCoverTimerId);
    // Read from the hidden taskbar: the shell keeps its rectangle.
    if (HWND taskbar = FindTaskbar()) {
        RECT rc = {};
        if (GetWindowRect(taskbar, &rc) && rc.bottom - rc.top > 0) {
            m_taskbarHeight = rc.bottom - rc.top;
            m_taskbarDpi = m_PaintManager.GetDpi();
            FitBottomBar();
        }
    }

    m_passwordGate.ShowRestButton(false);
    m_lytUseTimer->SetVisible(false);
    m_lytRestTimer->SetVisible(false);

    if (!m_chineseUi) {
        // The skin carries the Chinese captions.
        m_passwordGate.UseEnglishCaptions();
        SetControlText(m_PaintManager.FindControl(L"lblRestTimerTip"), L"Rest Countdown");
        for (const wchar_t* name : {L"btnBrowser", L"btnBrowserSys"})
            if (CControlUI* browser = m_PaintManager.FindControl(name)) browser->SetToolTip(L"Open Zelvo");
        SetControlText(m_PaintManager.FindControl(L"lblUseTimerTip"), L"Using countdown:");
        for (const ControlText& decoration : kEnglishDecorations)
            SetControlText(m_PaintManager.FindControl(decoration.name), decoration.text);
        for (const wchar_t* name : kEnglishSecondLines) SetControlVisible(m_PaintManager.FindControl(name), false);
    }

    const TimingReading timing = LoadKidSettings(SettingsScope::All);
    const std::optional<CountdownState> recorded = m_guardianLink.RecordedCountdown();
    RunCountdownSteps(recorded ? m_countdown.Resume(timing, *recorded) : m_countdown.Start(timing));
}

void DesktopFrame::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.nType == DuiLib::kNotifyClick && msg.pSender && msg.pSender->GetName() == L"SysClose")
        CloseDesktop();
    CBaseWnd::Notify(msg);
}

void DesktopFrame::OnClick(DuiLib::TNotifyUI& msg) {
    if (msg.nType != DuiLib::kNotifyClick || !msg.pSender) return;
    if (m_passwordGate.IsExitButton(msg.pSender)) {
        CheckPassword(false);
        return;
    }
    if (m_passwordGate.IsEndRestButton(msg.pSender)) {
        CheckPassword(true);
        return;
    }
    const CStdString name = msg.pSender->GetName();
    if (name == L"btnBrowser" || name == L"btnBrowserSys") StartBrowser();
}

void DesktopFrame::CheckPassword(bool endRest) {
    const CStdString typed = m_passwordGate.TypedPassword();
    if (typed.IsEmpty()) {
        m_passwordGate.Refuse(L"请输入密码！", L"Please enter password!");
        return;
    }
    // Read afresh: a password changed in the browser counts at once.
    LoadKidSettings(SettingsScope::Password);
    if (!PasswordMatches(typed.GetData(), m_pwdDigest)) {
        m_passwordGate.Refuse(L"密码错误！", L"Password error!");
        return;
    }

    if (endRest) {
        EndRestEarly();
        return;
    }
    m_guardianLink.EndGuardian();
    // The library deletes the frame once the window is gone: nothing may follow this.
    CloseDesktop();
}

void DesktopFrame::EndRestEarly() {
    m_passwordGate.Clear();
    // The load may put the default-password hint back into the message line just cleared.
    RunCountdownSteps(m_countdown.EndRestEarly(LoadKidSettings(SettingsScope::All)));
}

void DesktopFrame::CoverAllMonitors(bool toBottom) {
    MirrorRestDisplay();
    m_otherMonitors.Cover(m_PaintManager, GetHWND(), toBottom);
    // At the DPI the cover chose.
    FitBottomBar();
}

void DesktopFrame::MirrorRestDisplay() {
    const bool rest = m_lytRestTimer && m_lytRestTimer->IsVisible();
    m_otherMonitors.ShowRest(rest, m_lblRestTimer ? m_lblRestTimer->GetText() : CStdString());
}

void DesktopFrame::CloseDesktop() {
    m_closing = true;
    m_shellCover.Stop();
    Close(IDCLOSE);
}

LRESULT DesktopFrame::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    // Alt+F4, SC_CLOSE and another program's WM_CLOSE would be a way out without the
    // password, even with no guardian to block the keys: only the own exits close.
    bHandled = m_closing ? FALSE : TRUE;
    return 0;
}

LRESULT DesktopFrame::OnDefaultKey(WPARAM key, LPARAM, BOOL& bHandled) {
    if (key == VK_RETURN) {
        bHandled = TRUE;
        m_passwordGate.PressShownButton();
        return 0;
    }
    if (key == VK_ESCAPE) {
        // Escape never closes the desktop.
        bHandled = TRUE;
        return 0;
    }
    return 1;
}

LRESULT DesktopFrame::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    // A registered message has no fixed number, so it cannot be a case below. The shell
    // may show its new taskbars a while after it announced them.
    if (IsTaskbarCreatedMessage(uMsg)) {
        m_shellCover.ShellChanged();
        return 0;
    }
    switch (uMsg) {
    case WM_TIMER:
        if (!m_shellCover.OnTimer(wParam)) OnTimer(wParam);
        bHandled = FALSE;  // the library may have timers of its own
        break;
    case WM_COPYDATA:
        break;
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED:
        // A monitor plugged in or out, a new resolution or scale. Handled here: the system's
        // default would give the window the size it suggests for the new scale.
        CoverAllMonitors(false);
        // A new monitor's taskbar is built while the shell handles the same broadcast.
        if (uMsg == WM_DISPLAYCHANGE) m_shellCover.ShellChanged();
        break;
    case WM_ENDSESSION:
        // Windows logs off or shuts down and may end the process once this returns: the
        // taskbar and the keys are given back now. The window itself closes through the
        // message loop: this message can arrive while the thread waits inside a handler
        // of the frame (a cross-process ShowWindow), which must not find the frame deleted.
        if (wParam) {
            RestoreShell();
            CloseDesktop();
        }
        break;
    case WM_TIMING_ENABLE:
        OnTimingEnable();
        break;
    case WM_TIMING_DISABLE:
        StopCountdowns();
        break;
    default:
        bHandled = FALSE;
        break;
    }
    return 0;
}

void DesktopFrame::FitBottomBar() {
    CControlUI* bottom = m_PaintManager.FindControl(L"lytBottom");
    // The shell scales its taskbar with the DPI, as the library scales the skin.
    if (bottom && m_taskbarHeight > 0 && m_taskbarDpi > 0)
        bottom->SetFixedHeight(MulDiv(m_taskbarHeight, m_PaintManager.GetDpi(), m_taskbarDpi));
}

void DesktopFrame::StartBrowser() {
    const CStdString browser = DuiLib::CPaintManagerUI::GetInstancePath() + L"..\\Zelvo.exe";
    StartProcess(browser.GetData(), L"", true);
}

}  // namespace a
