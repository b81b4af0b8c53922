// The kid desktop's one window: full screen, drawn from the skin. It routes the window's
// messages and clicks and runs the countdown's steps; the password gate, the cover of the
// other monitors and the rest notice are parts it holds.
#pragma once

#include <string>

#include "UIlib.h"
#include "guardian_link.h"
#include "kid_settings_values.h"
#include "other_monitor_cover.h"
#include "password_gate.h"
#include "rest_notice.h"
#include "shell_cover.h"
#include "skin_controls.h"
#include "use_rest_countdown.h"

namespace a {

// Private messages that a second start of Tamsel sends to the running window.
constexpr UINT WM_TIMING_ENABLE = 0x9601;
constexpr UINT WM_TIMING_DISABLE = 0x9602;

constexpr UINT kTickMs = 1000;
constexpr UINT_PTR kUseTimerId = 0;
constexpr UINT_PTR kRestTimerId = 1;
constexpr UINT_PTR kShellCoverTimerId = 2;

constexpr wchar_t kWindowTitle[] = L"Zelvo/TamselDesktop";

enum class SettingsScope { All = 0, Password = 1, Timing = 2 };

class DesktopFrame : public DuiLib::CBaseWnd {
public:
    DesktopFrame();
    ~DesktopFrame() override;

    DuiLib::CStdString GetSkinFile() override;
    void InitWindow() override;
    LRESULT OnDefaultKey(WPARAM key, LPARAM reserved, BOOL& bHandled) override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // Refuses every close request but the desktop's own exits (CloseDesktop).
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

    // Started with "--start=true": set before the window is created.
    void RunWithGuardian(std::unique_ptr<LockState> state, WatchedGuardian guardian) {
        m_guardianLink.Begin(std::move(state), std::move(guardian));
    }

    // Reads the kid settings file afresh (ReadKidSettings) and applies it: the password part
    // sets the digest and the message line; the timing part returns what it read for the
    // countdown (none for scope Password, or when the file cannot be read).
    TimingReading LoadKidSettings(SettingsScope scope);
    void OnTimer(UINT_PTR timerId);
    void StartBrowser();

    // Read access for tests and diagnostics.
    DuiLib::CControlUI* FindControl(const wchar_t* name) const { return m_PaintManager.FindControl(name); }
    const std::string& PwdDigest() const { return m_pwdDigest; }
    const UseRestCountdown& Countdown() const { return m_countdown; }
    int UseSecondsLeft() const { return m_countdown.UseSecondsLeft(); }
    int RestSecondsLeft() const { return m_countdown.RestSecondsLeft(); }
    bool ChineseUi() const { return m_chineseUi; }

private:
    // The desktop's own exits: the good password on "btnOk", "SysClose", a broken skin.
    void CloseDesktop();
    void CheckPassword(bool endRest);
    void StopCountdowns();
    void OnTimingEnable();
    void EndRestEarly();
    // Takes the steps the countdown asks for, in their order.
    void RunCountdownSteps(const CountdownSteps& steps);
    void ShowRestDisplay(bool rest);
    void DropToBottom();
    // What leaving the desktop gives back: the keys the guardian blocks, the primary taskbar
    // and every taskbar the programs hid.
    void RestoreShell();
    // "lytBottom" as high as the taskbar at the window's DPI.
    void FitBottomBar();
    // The window over the whole virtual screen, the content on the primary monitor, the
    // scene on the others; again whenever the monitors change.
    void CoverAllMonitors(bool toBottom);
    // The rest display and countdown of the primary monitor, shown on the others too.
    void MirrorRestDisplay();

    PasswordGate m_passwordGate;        // "ebPwd", "lblError", "btnOk", "btnOkRest"
    DuiLib::CLabelUI* m_lblUseTimer = nullptr;
    DuiLib::CContainerUI* m_lytUseTimer = nullptr;
    DuiLib::CLabelUI* m_lblRestTimer = nullptr;
    DuiLib::CContainerUI* m_lytRestTimer = nullptr;
    std::string m_pwdDigest;
    UseRestCountdown m_countdown;       // mode, lengths and seconds left
    bool m_chineseUi = false;
    RestNotice m_restNotice;            // "n minutes left" over the other programs
    OtherMonitorCover m_otherMonitors;  // the scenes of the monitors but the primary
    GuardianLink m_guardianLink;        // the guardian watched and the countdown handed over
    bool m_closing = false;             // one of the desktop's own exits asked to close
    ShellCover m_shellCover;            // taskbars hidden, nothing above a rest
    int m_taskbarHeight = 0;            // in pixels at m_taskbarDpi, as the taskbar was found
    int m_taskbarDpi = 0;
};

// Chinese captions and messages for exactly these UI languages: 0x0804 and 0x0404.
bool IsChineseUiLanguage(LANGID language);

// "%d:%02d:%02d" from one hour up, "%02d:%02d" below.
DuiLib::CStdString FormatCountdown(int seconds);

}  // namespace a
