// Reading the kid settings file and converting its values.
#include "kid_settings.h"

#include <shlobj.h>
#include <windows.h>

#include <cmath>
#include <exception>
#include <limits>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

namespace a {

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle() {
        if (Valid()) CloseHandle(m_handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

int32_t ClampToInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

namespace {

// Empty when the shell does not know the folder.
std::wstring LocalAppDataFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_LOCAL_APPDATA, FALSE)) return std::wstring();
    return folder;
}

}  // namespace

std::wstring KidSettingsPath() {
    // The user's folder stays where it is for the life of the process; asking the shell
    // costs registry reads and a write on every password check. A failure is asked again.
    static const std::wstring known = LocalAppDataFolder();
    const std::wstring folder = known.empty() ? LocalAppDataFolder() : known;
    // Without the folder there is no file: an empty path, never one from the drive's root.
    if (folder.empty()) return std::wstring();
    return folder + L"\\Zelvo\\User Data\\Kid Settings";
}

std::string ReadKidSettingsFile(const std::wstring& path) {
    // Readers may share the file, a writer may not: a load that meets the browser
    // writing sees an unreadable file rather than half of the new content.
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return {};

    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.Get(), &size)) return {};
    // The buffer holds the size plus one byte, all counted in a signed 32-bit integer.
    if (size.QuadPart < 0 || size.QuadPart >= std::numeric_limits<int32_t>::max()) return {};

    std::string content;
    try {
        content.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::exception&) {
        return {};  // too large to hold in memory: same as unreadable
    }
    size_t done = 0;
    while (done < content.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(content.size() - done);
        if (!ReadFile(file.Get(), &content[done], want, &got, nullptr)) return {};
        if (got == 0) break;  // shorter than its size said: take what is there
        done += got;
    }
    content.resize(done);

    const size_t firstZero = content.find('\0');
    if (firstZero != std::string::npos) content.resize(firstZero);
    return content;
}

bool ParseKidSettings(const std::string& content, Json::Value* root) {
    try {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::Reader reader;
#pragma GCC diagnostic pop
        // The reader refuses nesting deeper than its stack limit by throwing. Comments are
        // accepted but not kept: nothing reads them, and keeping them doubles the parse
        // time of a file full of them.
        return reader.parse(content.data(), content.data() + content.size(), *root,
                            /*collectComments=*/false);
    } catch (const std::exception&) {
        *root = Json::Value();
        return false;
    }
}

std::string JsonToText(const Json::Value& value) {
    switch (value.type()) {
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        if (value.getString(&begin, &end)) return std::string(begin, end);
        return {};
    }
    case Json::booleanValue:
        return value.asBool() ? "true" : "false";
    default:
        return {};
    }
}

int32_t JsonToInt32(const Json::Value& value) {
    switch (value.type()) {
    case Json::booleanValue:
        return value.asBool() ? 1 : 0;
    case Json::intValue:
        return ClampToInt32(value.asLargestInt());
    case Json::uintValue: {
        const Json::LargestUInt number = value.asLargestUInt();
        return number > static_cast<Json::LargestUInt>(std::numeric_limits<int32_t>::max())
                   ? std::numeric_limits<int32_t>::max()
                   : static_cast<int32_t>(number);
    }
    case Json::realValue: {
        const double number = std::trunc(value.asDouble());
        if (std::isnan(number)) return 0;
        if (number >= static_cast<double>(std::numeric_limits<int32_t>::max()))
            return std::numeric_limits<int32_t>::max();
        if (number <= static_cast<double>(std::numeric_limits<int32_t>::min()))
            return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(number);
    }
    default:  // null, string, array, object
        return 0;
    }
}

bool JsonToTruth(const Json::Value& value) {
    switch (value.type()) {
    case Json::booleanValue:
        return value.asBool();
    case Json::intValue:
        return value.asLargestInt() != 0;
    case Json::uintValue:
        return value.asLargestUInt() != 0;
    case Json::realValue:
        return value.asDouble() != 0.0;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        return value.getString(&begin, &end) && begin != end;
    }
    case Json::arrayValue:
    case Json::objectValue:
        return value.size() > 0;
    default:  // null
        return false;
    }
}

int32_t MinutesToSeconds(int32_t minutes) {
    return ClampToInt32(static_cast<int64_t>(minutes) * 60);
}

TimingSettings TimingSettingsOf(const Json::Value& root) {
    TimingSettings timing;
    // Read through a const reference: looking up a missing key then adds nothing.
    if (!root.isObject() || !root.isMember("timeEnabled") || !JsonToTruth(root["timeEnabled"])) return timing;
    timing.enabled = true;
    if (root.isMember("timeUse")) timing.useSeconds = MinutesToSeconds(JsonToInt32(root["timeUse"]));
    if (root.isMember("timeRest")) timing.restSeconds = MinutesToSeconds(JsonToInt32(root["timeRest"]));
    return timing;
}

TimingReading KidSettings::Timing() const {
    if (file != KidSettingsFile::Read) return std::nullopt;
    return timing;
}

KidSettings ReadKidSettings(const std::wstring& path) {
    KidSettings settings;
    try {
        // A missing file reads as empty, as an unreadable one does.
        const std::string content = ReadKidSettingsFile(path);
        if (content.empty()) return settings;
        settings.file = KidSettingsFile::NotSettings;

        Json::Value root;
        if (!ParseKidSettings(content, &root)) return settings;
        if (!root.isObject() && !root.isNull()) return settings;
        // Read through a const reference: looking up a missing key then adds nothing.
        const Json::Value& values = root;
        if (values.isObject() && values.isMember("mdPwd")) settings.pwdDigest = JsonToText(values["mdPwd"]);
        settings.timing = TimingSettingsOf(values);
        settings.file = KidSettingsFile::Read;
        return settings;
    } catch (const std::exception&) {
        // Only running out of memory throws here: nothing of what was read counts.
        KidSettings failed;
        failed.file = KidSettingsFile::NotSettings;
        return failed;
    }
}


}  // namespace a
