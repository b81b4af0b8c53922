// DesktopFrame::LoadKidSettings: applies the kid settings file to the frame.
#include <shlwapi.h>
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

bool DesktopFrame::LoadKidSettings(SettingsScope scope) {
    const bool loadPassword = scope == SettingsScope::All || scope == SettingsScope::Password;
    const bool loadTiming = scope == SettingsScope::All || scope == SettingsScope::Timing;

    const wchar_t* hint = m_chineseUi ? kHintChinese : kHintEnglish;

    try {
        if (loadPassword) m_pwdDigest = kDefaultPwdDigest;
        const std::wstring path = KidSettingsPath();
        if (!PathFileExistsW(path.c_str())) {
            SetControlText(m_lblError, hint);
            return true;
        }
        const std::string content = ReadKidSettingsFile(path);
        if (content.empty()) {
            SetControlText(m_lblError, hint);
            return true;
        }

        Json::Value root;
        if (!ParseKidSettings(content, &root)) return true;
        if (!root.isObject() && !root.isNull()) return true;

        // Read through a const reference: looking up a missing key then adds nothing.
        const Json::Value& settings = root;
        if (loadPassword) {
            if (settings.isObject() && settings.isMember("mdPwd")) {
                m_pwdDigest = JsonToText(settings["mdPwd"]);
                SetControlText(m_lblError, L"");
            } else {
                SetControlText(m_lblError, hint);
            }
        }

        if (loadTiming) {
            m_useSecondsLeft = 0;
            m_restSecondsLeft = 0;
            if (!settings.isObject() || !settings.isMember("timeEnabled") ||
                !JsonToTruth(settings["timeEnabled"])) {
                // Timing is off: a use countdown still running would otherwise start a rest.
                StopUseCountdown();
                return false;
            }
            if (settings.isMember("timeUse")) {
                m_useSecondsLeft = MinutesToSeconds(JsonToInt32(settings["timeUse"]));
                if (HWND window = GetHWND()) {
                    SetTimer(window, kUseTimerId, kTickMs, nullptr);
                    KillTimer(window, kRestTimerId);
                }
                SetControlVisible(m_lytUseTimer, true);
            }
            if (settings.isMember("timeRest"))
                m_restSecondsLeft = MinutesToSeconds(JsonToInt32(settings["timeRest"]));
        }
    } catch (const std::exception&) {
        // Only running out of memory throws here: the frame keeps what was set so far.
    }
    return true;
}

}  // namespace a
