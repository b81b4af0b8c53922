// DesktopFrame::LoadKidSettings: applies the kid settings file's password to the frame and
// hands its timing values on to the countdown.
#include <windows.h>

#include <exception>

#include "desktop_frame.h"
#include "kid_settings.h"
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

    try {
        if (loadPassword) m_pwdDigest = kDefaultPwdDigest;
        // A missing file reads as empty, as an unreadable one does.
        const std::string content = ReadKidSettingsFile(KidSettingsPath());
        if (content.empty()) {
            m_passwordGate.ShowMessage(hint);
            return std::nullopt;
        }

        Json::Value root;
        if (!ParseKidSettings(content, &root)) return std::nullopt;
        if (!root.isObject() && !root.isNull()) return std::nullopt;

        // Read through a const reference: looking up a missing key then adds nothing.
        const Json::Value& settings = root;
        if (loadPassword) {
            if (settings.isObject() && settings.isMember("mdPwd")) {
                m_pwdDigest = JsonToText(settings["mdPwd"]);
                m_passwordGate.ShowMessage(L"");
            } else {
                m_passwordGate.ShowMessage(hint);
            }
        }
        if (loadTiming) return TimingSettingsOf(settings);
    } catch (const std::exception&) {
        // Only running out of memory throws here: the frame keeps what was set so far.
    }
    return std::nullopt;
}

}  // namespace a
