// LoadKidSettings on real files in the prefix's local application-data folder, applied to
// a real DesktopFrame, in every scope. Observed through the frame's fields, the message
// label and the timing values it returns; the countdown's timers and container are left
// to the countdown.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_fixture.h"
#include "kid_settings.h"
#include "md5.h"
#include "test_support.h"

namespace {

using a::SettingsScope;
using desktop_testing::KidSettingsFile;
using desktop_testing::RemoveKidSettings;
using desktop_testing::WriteKidSettings;

constexpr wchar_t kHintChinese[] = L"默认密码：480917 (Zelvo-安全设置-修改密码修改)";
constexpr wchar_t kHintEnglish[] = L"Default: 480917 (Zelvo-Safe Setting-Password Change)";
constexpr wchar_t kSentinel[] = L"<label before the load>";

// What every case starts from: a digest, both counters and a label that no case produces.
const char kBaselineDigest[] = "0123456789abcdef0123456789abcdef";
const char kBaselineSettings[] =
    "{\"mdPwd\": \"0123456789abcdef0123456789abcdef\", \"timeEnabled\": true,"
    " \"timeUse\": 7, \"timeRest\": 3}";
constexpr int kBaselineUse = 420;
constexpr int kBaselineRest = 180;

enum class FileState {
    Content,         // the file holds `content`
    Nothing,         // nothing at the path
    Folder,          // "Kid Settings" is a folder
    HeldForWriting,  // holds `content`, another handle has it open for writing
    HeldForReading,  // holds `content`, another handle reads it and shares only reading
    Oversized,       // `content`, then zeros up to 3 GB: a size no signed 32-bit count holds
};

enum class Outcome {
    Hint,     // missing, unreadable or empty: default digest, hint in every scope, nothing else
    Ignored,  // not JSON, or a root other than object/null: default digest, nothing else
    Applied,  // object or null root
};

struct LoadCase {
    const char* name;
    FileState setup;
    std::string content;
    Outcome outcome;
    // Applied only:
    bool hasPwd = false;
    std::string digest;       // text conversion of "mdPwd" when present
    int use = 0;              // seconds the timing part gives the countdown
    int rest = 0;
    bool useStarted = false;  // timing on and "timeUse" present: the use countdown starts
};

LoadCase Hint(const char* name, FileState setup, std::string content = {}) {
    return LoadCase{name, setup, std::move(content), Outcome::Hint, false, "", 0, 0, false};
}
LoadCase Ignored(const char* name, std::string content) {
    return LoadCase{name, FileState::Content, std::move(content), Outcome::Ignored, false, "", 0, 0,
                    false};
}
// No "mdPwd" (or null root); timing part as given.
LoadCase NoPwd(const char* name, std::string content, int use = 0, int rest = 0,
               bool started = false) {
    return LoadCase{name, FileState::Content, std::move(content), Outcome::Applied, false, "",
                    use, rest, started};
}
LoadCase Pwd(const char* name, std::string content, std::string digest, int use = 0,
             int rest = 0, bool started = false) {
    return LoadCase{name, FileState::Content, std::move(content), Outcome::Applied, true,
                    std::move(digest), use, rest, started};
}

LoadCase HeldForReading(LoadCase c) {
    c.setup = FileState::HeldForReading;
    return c;
}

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::vector<LoadCase> Cases() {
    const std::string valid = "{\"mdPwd\": \"abc\", \"timeEnabled\": true, \"timeUse\": 2}";
    std::string deepObjects;
    for (int i = 0; i < 100000; ++i) deepObjects += "{\"a\":";
    return {
        // The file itself.
        Hint("nothing at the path", FileState::Nothing),
        Hint("folder at the path", FileState::Folder),
        Hint("held open for writing", FileState::HeldForWriting, valid),
        HeldForReading(Pwd("held open by a reader", valid, "abc", 120, 0, true)),
        Hint("larger than a signed 32-bit size", FileState::Oversized, valid),
        Hint("empty file", FileState::Content, ""),
        Hint("first byte zero", FileState::Content, std::string("\0", 1) + valid),
        Pwd("text ends at the first zero byte", valid + std::string("\0{{{", 4), "abc", 120, 0,
            true),
        // Parsing.
        Ignored("not JSON", "{\"mdPwd\": "),
        Ignored("not JSON, a word", "mdPwd=abc"),
        Ignored("byte-order mark", "\xef\xbb\xbf" + valid),
        Ignored("white space only", " \r\n\t "),
        Pwd("comments and trailing text",
            "// parental settings\n{/* digest */ \"mdPwd\": \"abc\", \"timeEnabled\": true,"
            " \"timeUse\": 5} {\"mdPwd\": \"zzz\", garbage",
            "abc", 300, 0, true),
        Ignored("root array", "[" + valid + "]"),
        Ignored("root string", "\"abc\""),
        Ignored("root number", "42"),
        Ignored("root true", "true"),
        Ignored("root false", "false"),
        Ignored("number beyond double range", "{\"mdPwd\": \"abc\", \"timeUse\": 1e400}"),
        Ignored("100000 nested arrays", std::string(100000, '[')),
        Ignored("100000 nested objects", deepObjects),
        Ignored("nesting above the reader's limit", "{\"mdPwd\": \"abc\", \"x\": " + Nested(1200) + "}"),
        Pwd("nesting below the reader's limit", "{\"mdPwd\": \"abc\", \"x\": " + Nested(990) + "}",
            "abc"),
        NoPwd("root null", "null"),
        NoPwd("object without mdPwd", "{\"timeEnabled\": true, \"timeUse\": 1, \"timeRest\": 2}",
              60, 120, true),
        NoPwd("key names are case-sensitive", "{\"MdPwd\": \"abc\", \"TimeEnabled\": true}"),
        // "mdPwd" of every JSON type, taken as it comes.
        Pwd("mdPwd lowercase digest", "{\"mdPwd\": \"77d0519ffcd68b8a025ea278c4382220\"}",
            "77d0519ffcd68b8a025ea278c4382220"),
        Pwd("mdPwd uppercase, not folded", "{\"mdPwd\": \"77D0519FFCD68B8A025EA278C4382220\"}",
            "77D0519FFCD68B8A025EA278C4382220"),
        Pwd("mdPwd untrimmed", "{\"mdPwd\": \" abc \"}", " abc "),
        Pwd("mdPwd empty string", "{\"mdPwd\": \"\"}", ""),
        Pwd("mdPwd escapes and raw bytes", "{\"mdPwd\": \"\\u4e2d\xff\"}", "\xe4\xb8\xad\xff"),
        Pwd("mdPwd true", "{\"mdPwd\": true}", "true"),
        Pwd("mdPwd false", "{\"mdPwd\": false}", "false"),
        Pwd("mdPwd number", "{\"mdPwd\": 480917}", ""),
        Pwd("mdPwd fraction", "{\"mdPwd\": 4.5}", ""),
        Pwd("mdPwd array", "{\"mdPwd\": [\"abc\"]}", ""),
        Pwd("mdPwd object", "{\"mdPwd\": {\"a\": \"abc\"}}", ""),
        Pwd("mdPwd null", "{\"mdPwd\": null}", ""),
        Pwd("duplicate keys, the last counts",
            "{\"mdPwd\": \"first\", \"timeEnabled\": false, \"timeUse\": 1, \"mdPwd\": \"second\","
            " \"timeEnabled\": true, \"timeUse\": 2}",
            "second", 120, 0, true),
        // "timeEnabled" by the truth conversion.
        NoPwd("timeEnabled \"false\" is true", "{\"timeEnabled\": \"false\", \"timeUse\": 1, \"timeRest\": 2}",
              60, 120, true),
        NoPwd("timeEnabled 1", "{\"timeEnabled\": 1, \"timeUse\": 1}", 60, 0, true),
        NoPwd("timeEnabled [0]", "{\"timeEnabled\": [0], \"timeUse\": 1}", 60, 0, true),
        NoPwd("timeEnabled 0", "{\"timeEnabled\": 0, \"timeUse\": 1, \"timeRest\": 2}"),
        NoPwd("timeEnabled 0.0", "{\"timeEnabled\": 0.0, \"timeUse\": 1, \"timeRest\": 2}"),
        NoPwd("timeEnabled false", "{\"timeEnabled\": false, \"timeUse\": 1, \"timeRest\": 2}"),
        NoPwd("timeEnabled null", "{\"timeEnabled\": null, \"timeUse\": 1, \"timeRest\": 2}"),
        NoPwd("timeEnabled \"\"", "{\"timeEnabled\": \"\", \"timeUse\": 1, \"timeRest\": 2}"),
        NoPwd("timeEnabled {}", "{\"timeEnabled\": {}, \"timeUse\": 1, \"timeRest\": 2}"),
        NoPwd("timeEnabled absent", "{\"timeUse\": 1, \"timeRest\": 2}"),
        // "timeUse" and "timeRest" by the number conversion, in minutes.
        NoPwd("timeUse \"30\"", "{\"timeEnabled\": true, \"timeUse\": \"30\"}", 0, 0, true),
        NoPwd("timeUse 30.9", "{\"timeEnabled\": true, \"timeUse\": 30.9}", 1800, 0, true),
        NoPwd("timeUse -2.5", "{\"timeEnabled\": true, \"timeUse\": -2.5}", -120, 0, true),
        NoPwd("timeUse true", "{\"timeEnabled\": true, \"timeUse\": true}", 60, 0, true),
        NoPwd("timeUse 0", "{\"timeEnabled\": true, \"timeUse\": 0}", 0, 0, true),
        NoPwd("timeUse null", "{\"timeEnabled\": true, \"timeUse\": null}", 0, 0, true),
        NoPwd("timeUse 1e1", "{\"timeEnabled\": true, \"timeUse\": 1e1, \"timeRest\": -0.9}", 600, 0, true),
        NoPwd("timeEnabled without timeUse", "{\"timeEnabled\": true, \"timeRest\": 4}", 0, 240),
        // Out of range: minutes clamp to 32 bits, and so do their seconds.
        NoPwd("largest minutes that fit", "{\"timeEnabled\": true, \"timeUse\": 35791394, \"timeRest\": -35791394}",
              2147483640, -2147483640, true),
        NoPwd("seconds beyond 32 bits", "{\"timeEnabled\": true, \"timeUse\": 35791395, \"timeRest\": -35791395}",
              INT32_MAX, INT32_MIN, true),
        NoPwd("minutes beyond 32 bits", "{\"timeEnabled\": true, \"timeUse\": 9223372036854775807,"
              " \"timeRest\": -99999999999}", INT32_MAX, INT32_MIN, true),
        NoPwd("minutes beyond 64 bits", "{\"timeEnabled\": true, \"timeUse\": 1e300, \"timeRest\": -1e300}",
              INT32_MAX, INT32_MIN, true),
    };
}

const char* ScopeName(SettingsScope scope) {
    switch (scope) {
    case SettingsScope::All: return "All";
    case SettingsScope::Password: return "Password";
    case SettingsScope::Timing: return "Timing";
    }
    return "?";
}

// RAII handle on the settings file held by "another program".
class HeldFile {
public:
    HeldFile(DWORD access, DWORD share)
        : m_handle(CreateFileW(KidSettingsFile().c_str(), access, share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() {
        if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    }
    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// Extends the settings file with zeros (sparse on the host's file system).
bool ExtendSettingsFile(long long size) {
    HeldFile file(GENERIC_WRITE, 0);
    LARGE_INTEGER end;
    end.QuadPart = size;
    return file.Valid() && SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) &&
           SetEndOfFile(file.Get());
}

long long SettingsFileSize() {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(KidSettingsFile().c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

struct Observed {
    std::string digest;
    std::wstring label;
    a::TimingReading timing;
    bool timer0;
    bool timer1;
    bool useShown;
};

// The seconds a reading gives the countdown, as the case table states them.
int UseSeconds(const a::TimingSettings& timing) { return timing.enabled ? timing.useSeconds.value_or(0) : 0; }
int RestSeconds(const a::TimingSettings& timing) { return timing.enabled ? timing.restSeconds.value_or(0) : 0; }

class KidSettingsLoadTest : public desktop_testing::DesktopFrameTest {
protected:
    void SetUp() override {
        DesktopFrameTest::SetUp();
        Open();
    }

    std::wstring HintText() const { return frame->ChineseUi() ? kHintChinese : kHintEnglish; }

    // A known state: baseline settings loaded, timer 0 stopped, timer 1 running (with an
    // interval no test waits for), the use container hidden, a label no load writes.
    void Prepare() {
        RemoveKidSettings();
        WriteKidSettings(kBaselineSettings);
        const a::TimingReading timing = frame->LoadKidSettings(SettingsScope::All);
        ASSERT_EQ(frame->PwdDigest(), kBaselineDigest);
        ASSERT_TRUE(timing.has_value());
        ASSERT_EQ(UseSeconds(*timing), kBaselineUse);
        ASSERT_EQ(RestSeconds(*timing), kBaselineRest);
        KillTimer(hwnd, a::kUseTimerId);
        SetTimer(hwnd, a::kRestTimerId, 600000, nullptr);
        Control(L"lblError")->SetText(kSentinel);
        Control(L"lytUseTimer")->SetVisible(false);
    }

    // Reads the state; stops both timers on the way (KillTimer tells whether one ran).
    Observed Observe(a::TimingReading timing) {
        Observed o;
        o.digest = frame->PwdDigest();
        o.label = Text(L"lblError");
        o.timing = std::move(timing);
        o.timer0 = KillTimer(hwnd, a::kUseTimerId) != 0;
        o.timer1 = KillTimer(hwnd, a::kRestTimerId) != 0;
        o.useShown = Visible(L"lytUseTimer");
        return o;
    }

    void Run(const LoadCase& c, SettingsScope scope) {
        SCOPED_TRACE(std::string(c.name) + ", scope " + ScopeName(scope));
        Prepare();
        if (HasFatalFailure()) return;
        RemoveKidSettings();
        if (c.setup == FileState::Folder) {
            const std::wstring folder = KidSettingsFile();
            ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        } else if (c.setup != FileState::Nothing) {
            WriteKidSettings(c.content);
        }
        if (c.setup == FileState::Oversized) {
            ASSERT_TRUE(ExtendSettingsFile(3LL << 30));
        }
        a::TimingReading timing;
        if (c.setup == FileState::HeldForWriting) {
            // The way a writer typically opens it: others may read and write too.
            HeldFile writer(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
            ASSERT_TRUE(writer.Valid());
            timing = frame->LoadKidSettings(scope);
        } else if (c.setup == FileState::HeldForReading) {
            HeldFile reader(GENERIC_READ, FILE_SHARE_READ);
            ASSERT_TRUE(reader.Valid());
            timing = frame->LoadKidSettings(scope);
        } else {
            timing = frame->LoadKidSettings(scope);
        }
        const Observed o = Observe(timing);

        const bool pwdScope = scope != SettingsScope::Timing;
        const bool timingScope = scope != SettingsScope::Password;
        const bool applied = c.outcome == Outcome::Applied;

        std::string digest = kBaselineDigest;
        if (pwdScope) digest = applied && c.hasPwd ? c.digest : a::kDefaultPwdDigest;
        std::wstring label = kSentinel;
        if (c.outcome == Outcome::Hint) label = HintText();
        if (applied && pwdScope) label = c.hasPwd ? L"" : HintText();

        EXPECT_EQ(o.digest, digest);
        EXPECT_EQ(o.label, label);
        // Timing values only from a timing part that read the file.
        ASSERT_EQ(o.timing.has_value(), applied && timingScope);
        if (o.timing) {
            EXPECT_EQ(UseSeconds(*o.timing), c.use);
            EXPECT_EQ(RestSeconds(*o.timing), c.rest);
            EXPECT_EQ(o.timing->enabled && o.timing->useSeconds.has_value(), c.useStarted);
        }
        // The countdown's timers and container are not the loader's.
        EXPECT_FALSE(o.timer0) << "use timer running";
        EXPECT_TRUE(o.timer1) << "rest timer stopped";
        EXPECT_FALSE(o.useShown) << "lytUseTimer shown";

        // The loader only reads: what was at the path is still there, unchanged.
        if (c.setup == FileState::Nothing) {
            EXPECT_FALSE(testing_support::FileExists(KidSettingsFile()));
        } else if (c.setup == FileState::Oversized) {
            EXPECT_EQ(SettingsFileSize(), 3LL << 30);
        } else if (c.setup != FileState::Folder) {
            EXPECT_EQ(testing_support::ReadFileBytes(KidSettingsFile()), c.content);
        }
    }
};

// As the browser writes it: %LOCALAPPDATA%, read here from the environment, not the shell.
TEST_F(KidSettingsLoadTest, PathIsInTheLocalApplicationDataFolder) {
    wchar_t expanded[MAX_PATH] = {};
    ASSERT_GT(ExpandEnvironmentStringsW(L"%LOCALAPPDATA%\\Zelvo\\User Data\\Kid Settings", expanded, MAX_PATH), 0u);
    ASSERT_NE(expanded[0], L'%') << "no LOCALAPPDATA in the environment";
    EXPECT_EQ(a::KidSettingsPath(), expanded);
}

// The hint is Chinese exactly for the UI languages 0x0804 and 0x0404 (this test also runs
// under LANG=zh_CN).
TEST_F(KidSettingsLoadTest, HintFollowsTheUiLanguage) {
    const LANGID language = GetUserDefaultUILanguage();
    const bool chinese = language == 0x0804 || language == 0x0404;
    ASSERT_EQ(frame->ChineseUi(), chinese) << "LANGID " << language;
    for (SettingsScope scope : {SettingsScope::All, SettingsScope::Password, SettingsScope::Timing}) {
        Control(L"lblError")->SetText(kSentinel);
        frame->LoadKidSettings(scope);
        EXPECT_EQ(Text(L"lblError"),
                  chinese ? L"\u9ed8\u8ba4\u5bc6\u7801\uff1a480917 (Zelvo-\u5b89\u5168\u8bbe\u7f6e-"
                            L"\u4fee\u6539\u5bc6\u7801\u4fee\u6539)"
                          : L"Default: 480917 (Zelvo-Safe Setting-Password Change)")
            << "scope " << ScopeName(scope) << ", LANGID " << language;
    }
}

TEST_F(KidSettingsLoadTest, EveryCaseInScopeAll) {
    for (const auto& c : Cases()) Run(c, SettingsScope::All);
}

TEST_F(KidSettingsLoadTest, EveryCaseInScopePassword) {
    for (const auto& c : Cases()) Run(c, SettingsScope::Password);
}

TEST_F(KidSettingsLoadTest, EveryCaseInScopeTiming) {
    for (const auto& c : Cases()) Run(c, SettingsScope::Timing);
}

}  // namespace
