// A whole day of the kid desktop (guardian start, use and rest countdowns, the desktop and
// the guardian ended from outside and coming back, a rest ended by the password, a timing
// switch and a second start, the password exit) writes nothing: the
// settings file, the application-data folders and the registry are as they were before.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdio>
#include <algorithm>
#include <map>
#include <vector>

#include "frame_fixture.h"
#include "process_harness.h"

namespace robustness {
namespace {

using testing_support::CountProcesses;
using testing_support::Process;
using testing_support::WaitUntil;

// Every file below `folder` with its bytes.
std::wstring FolderOf(int csidl);

void SnapshotTree(const std::wstring& folder, std::map<std::wstring, std::string>& files, int depth = 0) {
    // Wine links the Templates folder inside the roaming application data to the Unix home
    // folder, which is not application data: it is left out. The depth limit is a guard.
    static const std::wstring templates = FolderOf(CSIDL_TEMPLATES);
    if (depth > 16 || _wcsicmp(folder.c_str(), templates.c_str()) == 0) return;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = folder + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            files[path + L"\\"] = "<folder>";
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) SnapshotTree(path, files, depth + 1);
        } else {
            const unsigned long long size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            // Very large files (none of ours) are compared by size and write time.
            files[path] = size <= (32u << 20) ? testing_support::ReadFileBytes(path)
                                              : "size " + std::to_string(size) + " written " +
                                                    std::to_string(data.ftLastWriteTime.dwLowDateTime) + "," +
                                                    std::to_string(data.ftLastWriteTime.dwHighDateTime);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// Every key and value below `root` as "key\\name" -> type and data bytes.
void SnapshotRegistry(HKEY root, const std::wstring& path, std::map<std::wstring, std::string>& values) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    values[path + L"\\"] = "<key>";
    DWORD subKeys = 0, maxSubKey = 0, valueCount = 0, maxValueName = 0, maxData = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &valueCount, &maxValueName,
                     &maxData, nullptr, nullptr);
    // Some keys of Wine's report sizes that are not real (dynamic data): a bounded buffer,
    // and a value that does not fit is compared by its size alone.
    std::vector<wchar_t> name(std::min<DWORD>(std::max(maxValueName, maxSubKey), 32767) + 2);
    std::vector<BYTE> bytes(std::min<DWORD>(maxData, 1u << 20) + 2);
    for (DWORD i = 0; i < valueCount; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD size = static_cast<DWORD>(bytes.size());
        DWORD type = 0;
        LONG result = RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, bytes.data(), &size);
        if (result == ERROR_MORE_DATA && nameLength < name.size()) {
            values[path + L"\\" + std::wstring(name.data(), nameLength)] =
                std::to_string(type) + ":size " + std::to_string(size);
            continue;
        }
        if (result != ERROR_SUCCESS) continue;
        values[path + L"\\" + std::wstring(name.data(), nameLength)] =
            std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(bytes.data()), size);
    }
    std::vector<std::wstring> children;
    for (DWORD i = 0; i < subKeys; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(key, i, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
            children.emplace_back(name.data(), nameLength);
    }
    RegCloseKey(key);
    for (const std::wstring& child : children) {
        // The 32-bit view shows the redirected branch under its own name again: a loop.
        if (_wcsicmp(child.c_str(), L"Wow6432Node") == 0) continue;
        if (std::count(path.begin(), path.end(), L'\\') > 40) continue;
        SnapshotRegistry(root, path.empty() ? child : path + L"\\" + child, values);
    }
}

std::wstring FolderOf(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE);
    return path;
}

struct Snapshot {
    std::map<std::wstring, std::string> files;
    std::map<std::wstring, std::string> registry;
};

Snapshot Take() {
    Snapshot s;
    SnapshotTree(FolderOf(CSIDL_LOCAL_APPDATA), s.files);
    SnapshotTree(FolderOf(CSIDL_APPDATA), s.files);
    SnapshotTree(FolderOf(CSIDL_COMMON_APPDATA), s.files);
    SnapshotRegistry(HKEY_LOCAL_MACHINE, L"", s.registry);
    SnapshotRegistry(HKEY_USERS, L"", s.registry);
    return s;
}

// Keys that Wine itself writes while programs start and windows come and go.
bool WineBookkeeping(const std::wstring& key) {
    // Per user: where Wine's user32 keeps system parameters that are set for the session
    // only (mouse and keyboard settings touched by input and focus changes).
    return key.find(L"\\Software\\Wine\\Temporary System Parameters\\") != std::wstring::npos;
}

int ReportDifferences(const std::map<std::wstring, std::string>& before, const std::map<std::wstring, std::string>& after,
                      const char* what, bool registry) {
    int differences = 0;
    auto report = [&](const std::wstring& name, const char* change) {
        if (registry && WineBookkeeping(name)) return;
        ++differences;
        ADD_FAILURE() << what << " " << change << ": " << testing::PrintToString(name);
    };
    for (const auto& [name, content] : before) {
        auto found = after.find(name);
        if (found == after.end())
            report(name, "removed");
        else if (found->second != content)
            report(name, "changed");
    }
    for (const auto& [name, content] : after)
        if (!before.count(name)) report(name, "added");
    return differences;
}

class DayLeavesNoTrace : public ::testing::Test {
protected:
    void TearDown() override {
        EndProgramsAndShowTaskbar();
        desktop_testing::RemoveKidSettings();
    }
};

HWND WaitForDesktop(DWORD timeoutMs = testing_support::kDeadlineMs) {
    HWND window = nullptr;
    WaitUntil([&] { return (window = FindWindowW(nullptr, L"Zelvo/TamselDesktop")) && IsWindowVisible(window); },
              timeoutMs);
    return window;
}

bool Topmost(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// Enter on an empty box puts the focus into the password box; then the password and Enter.
void TypePassword(HWND window) {
    BringToFront(window);
    PressKeys({VK_RETURN, '1', '2', '3', '4', VK_RETURN});
}

TEST_F(DayLeavesNoTrace, WholeDayWritesNothing) {
    const Install install = MakeInstall(L"robust-day", true);
    HWND taskbar = WaitForTaskbar();
    ASSERT_NE(taskbar, nullptr);
    SetShown(taskbar, true);
    // Password "1234"; the use time of 0 minutes runs out at the first tick.
    const std::string settings =
        R"({"mdPwd":"81dc9bdb52d04dc20036dbd8313ed055","timeEnabled":true,"timeUse":0,"timeRest":1,"homePage":"x"})";
    desktop_testing::WriteKidSettings(settings);
    const std::wstring browserTrace = install.root + L"\\Zelvo.exe.trace";
    const Snapshot before = Take();

    const std::wstring tamselPath = L"\"" + install.Tamsel() + L"\"";
    Process tamsel = testing_support::Start(tamselPath + L" --start=true", install.dir.c_str());
    ASSERT_TRUE(tamsel.Valid());
    HWND window = WaitForDesktop();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([] { return CountProcesses(L"Warvel.exe") == 1; })) << "guardian not started";
    // Right after the prefix's desktop started, its explorer may show the taskbar once more.
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(taskbar); })) << "the taskbar stays visible";

    // The use time runs out: a rest, topmost.
    EXPECT_TRUE(WaitUntil([&] { return Topmost(window); })) << "the rest screen is not topmost";
    // Ended from outside during the rest, as Task Manager does: the desktop comes back into
    // its rest, and the guardian comes back too.
    const HWND ended = window;
    tamsel.Kill();
    ASSERT_TRUE(WaitUntil([&] {
        window = FindWindowW(nullptr, L"Zelvo/TamselDesktop");
        return window && window != ended && IsWindowVisible(window) && Topmost(window);
    })) << "the desktop did not come back into its rest";
    const DWORD guardian = GuardingGuardian();
    testing_support::KillProcesses(L"Warvel.exe");
    EXPECT_TRUE(WaitUntil([&] { return GuardingGuardian() != 0 && GuardingGuardian() != guardian; }))
        << "the guardian did not come back";
    // The password ends the rest early and starts the browser.
    TypePassword(window);
    EXPECT_TRUE(WaitUntil([&] { return testing_support::FileExists(browserTrace); }))
        << "the browser was not started after the rest";
    // Timing switched off by a second start, then on again, then a plain second start.
    EXPECT_EQ(testing_support::RunAndWait(tamselPath + L" --timeEnabled=false"), 0u);
    EXPECT_TRUE(WaitUntil([&] { return !Topmost(window); }));
    EXPECT_EQ(testing_support::RunAndWait(tamselPath + L" --timeEnabled=true"), 0u);
    EXPECT_TRUE(WaitUntil([&] { return Topmost(window); })) << "the second rest screen is not topmost";
    EXPECT_EQ(testing_support::RunAndWait(tamselPath + L" --timeEnabled=false"), 0u);
    EXPECT_EQ(testing_support::RunAndWait(tamselPath), 0u);
    // The password exit.
    TypePassword(window);
    // The desktop that came back is not the process started above.
    EXPECT_TRUE(WaitUntil([] { return CountProcesses(L"Tamsel.exe") == 0; })) << "the password exit did not end Tamsel";
    EXPECT_TRUE(WaitUntil([] { return CountProcesses(L"Warvel.exe") == 0; })) << "guardians running: " << CountProcesses(L"Warvel.exe");
    EXPECT_TRUE(IsShown(taskbar));
    testing_support::KillProcesses(L"Zelvo.exe");
    testing_support::QuietWindow(300);  // a late write would show in the snapshot

    const Snapshot after = Take();
    EXPECT_EQ(testing_support::ReadFileBytes(desktop_testing::KidSettingsFile()), settings);
    int files = ReportDifferences(before.files, after.files, "application data", false);
    int keys = ReportDifferences(before.registry, after.registry, "registry", true);
    std::printf("[day] %zu files in the application-data folders and %zu registry keys and values compared: "
                "%d files and %d registry entries differ\n",
                before.files.size(), before.registry.size(), files, keys);
    testing_support::RemoveTree(install.root);
}

}  // namespace
}  // namespace robustness
