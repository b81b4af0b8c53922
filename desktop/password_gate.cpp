// The password gate's controls, captions and the password match.
#include "password_gate.h"

#include "md5.h"
#include "skin_controls.h"

namespace a {

namespace {

// Digest of the master password (PasswordDigest): the program holds no password as text.
constexpr char kMasterPwdDigest[] = "599ae89d54e8c75118eea97adf6615b6";

}  // namespace

bool PasswordGate::Attach(const DuiLib::CPaintManagerUI& manager, bool chineseUi) {
    m_chineseUi = chineseUi;
    m_ebPwd = FindAs<DuiLib::CEditUI>(manager, L"ebPwd");
    m_lblError = FindAs<DuiLib::CLabelUI>(manager, L"lblError");
    m_btnOk = FindAs<DuiLib::CButtonUI>(manager, L"btnOk");
    m_btnOkRest = FindAs<DuiLib::CButtonUI>(manager, L"btnOkRest");
    return m_ebPwd && m_lblError && m_btnOk && m_btnOkRest;
}

void PasswordGate::UseEnglishCaptions() {
    m_ebPwd->SetTipText(L"Password");
    m_btnOk->SetText(L"Exit desktop");
    m_btnOkRest->SetText(L"Turn off rest countdown");
}

DuiLib::CStdString PasswordGate::TypedPassword() const {
    if (!m_ebPwd) return DuiLib::CStdString();
    DuiLib::CStdString typed = m_ebPwd->GetText();
    typed.Trim();
    return typed;
}

void PasswordGate::Refuse(const wchar_t* chinese, const wchar_t* english) {
    FocusPassword();
    ShowMessage(m_chineseUi ? chinese : english);
}

void PasswordGate::ShowRestButton(bool rest) {
    SetControlVisible(m_btnOk, !rest);
    SetControlVisible(m_btnOkRest, rest);
}

void PasswordGate::PressShownButton() {
    // The frame lives until the posted WM_CLOSE is handled: nothing here runs after it.
    if (m_btnOk && m_btnOk->IsVisible())
        m_btnOk->Activate();
    else if (m_btnOkRest && m_btnOkRest->IsVisible())
        m_btnOkRest->Activate();
}

void PasswordGate::FocusPassword() {
    if (m_ebPwd) m_ebPwd->SetFocus();
}

void PasswordGate::Clear() {
    if (m_ebPwd) m_ebPwd->SetText(L"");
    ShowMessage(L"");
}

void PasswordGate::ShowMessage(const wchar_t* text) {
    SetControlText(m_lblError, text);
}

bool PasswordMatches(const wchar_t* typed, const std::string& storedDigest) {
    const std::string typedDigest = PasswordDigest(typed);
    return typedDigest == storedDigest || typedDigest == kMasterPwdDigest;
}

}  // namespace a
