// The password gate: the two password buttons, the browser buttons.
#include "desktop_frame.h"

#include "md5.h"

namespace a {

namespace {

// Digest of the master password (PasswordDigest): the program holds no password as text.
constexpr char kMasterPwdDigest[] = "599ae89d54e8c75118eea97adf6615b6";

}  // namespace

void DesktopFrame::OnClick(DuiLib::TNotifyUI& msg) {
    if (msg.nType != DuiLib::kNotifyClick || !msg.pSender) return;
    if (msg.pSender == m_btnOk) {
        CheckPassword(false);
        return;
    }
    if (msg.pSender == m_btnOkRest) {
        CheckPassword(true);
        return;
    }
    const DuiLib::CStdString name = msg.pSender->GetName();
    if (name == L"btnBrowser" || name == L"btnBrowserSys") StartBrowser();
}

void DesktopFrame::CheckPassword(bool endRest) {
    if (!m_ebPwd) return;
    DuiLib::CStdString typed = m_ebPwd->GetText();
    typed.Trim();
    if (typed.IsEmpty()) {
        m_ebPwd->SetFocus();
        ShowMessage(L"请输入密码！", L"Please enter password!");
        return;
    }

    // Read afresh: a password changed in the browser counts at once.
    LoadKidSettings(SettingsScope::Password);
    const std::string typedDigest = PasswordDigest(typed.GetData());
    const bool accepted = typedDigest == m_pwdDigest || typedDigest == kMasterPwdDigest;
    if (!accepted) {
        m_ebPwd->SetFocus();
        ShowMessage(L"密码错误！", L"Password error!");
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
    m_ebPwd->SetText(L"");
    SetControlText(m_lblError, L"");
    // The load may put the default-password hint back into the message line just cleared.
    RunCountdownSteps(m_countdown.EndRestEarly(LoadKidSettings(SettingsScope::All)));
}

}  // namespace a
