// DesktopFrame::LoadKidSettings: applies what the kid settings file says to the frame: the
// password digest and the message line; the timing values go back to the caller for the
// countdown.
#include <windows.h>

#include <utility>

#include "desktop_frame.h"
#include "md5.h"

namespace a {

namespace {

constexpr wchar_t kHintChinese[] = L"默认密码：480917 (Zelvo-安全设置-修改密码修改)";
constexpr wchar_t kHintEnglish[] = L"Default: 480917 (Zelvo-Safe Setting-Password Change)";

}  // namespace

TimingReading DesktopFrame::LoadKidSettings(SettingsScope scope) {
    const bool loadPassword = scope == SettingsScope::All || scope == SettingsScope::Password;
    const bool loadTiming = scope == SettingsScope::All || scope == SettingsScope::Timing;
    const wchar_t* hint = m_chineseUi ? kHintChinese : kHintEnglish;

    KidSettings settings = ReadKidSettings(KidSettingsPath());
    if (loadPassword) {
        if (settings.pwdDigest)
            m_pwdDigest = std::move(*settings.pwdDigest);
        else
            m_pwdDigest = kDefaultPwdDigest;
    }
    switch (settings.file) {
    case KidSettingsFile::Unreadable:
        // The default password holds: say which, whatever the scope.
        m_passwordGate.ShowMessage(hint);
        break;
    case KidSettingsFile::NotSettings:
        break;
    case KidSettingsFile::Read:
        if (loadPassword) m_passwordGate.ShowMessage(settings.pwdDigest ? L"" : hint);
        break;
    }
    if (!loadTiming) return std::nullopt;
    return settings.Timing();
}

}  // namespace a
