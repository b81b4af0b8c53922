// The password gate: the password box, the message line under it and the two password
// buttons, "btnOk" (leave the desktop) and "btnOkRest" (end a rest early). The frame holds
// one and decides what an accepted password does.
#pragma once

#include <string>

#include "UIlib.h"

namespace a {

class PasswordGate {
public:
    // Finds the gate's controls in the skin; false when one is missing or of another kind.
    bool Attach(const DuiLib::CPaintManagerUI& manager, bool chineseUi);
    // The skin carries the Chinese captions.
    void UseEnglishCaptions();

    // The sender identity of the two buttons: the control pointer kept here.
    bool IsExitButton(const DuiLib::CControlUI* control) const { return control && control == m_btnOk; }
    bool IsEndRestButton(const DuiLib::CControlUI* control) const { return control && control == m_btnOkRest; }

    // What the box holds, without the blanks around it.
    DuiLib::CStdString TypedPassword() const;
    // Refuses what was typed: the message in the UI language, the focus back in the box.
    void Refuse(const wchar_t* chinese, const wchar_t* english);
    // The rest's button instead of the exit button, or back.
    void ShowRestButton(bool rest);
    // Enter: the button in view, as if clicked. The click may close the window.
    void PressShownButton();
    void FocusPassword();
    // The box and the message line emptied, after a rest ended by the password.
    void Clear();
    void ShowMessage(const wchar_t* text);

private:
    DuiLib::CEditUI* m_ebPwd = nullptr;
    DuiLib::CLabelUI* m_lblError = nullptr;
    DuiLib::CButtonUI* m_btnOk = nullptr;
    DuiLib::CButtonUI* m_btnOkRest = nullptr;
    bool m_chineseUi = false;
};

// True when the digest of `typed` is `storedDigest` exactly, or the master password's.
bool PasswordMatches(const wchar_t* typed, const std::string& storedDigest);

}  // namespace a
