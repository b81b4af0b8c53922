// A whole day of the kid desktop (guardian start, use and rest countdowns, a rest ended by
// the password, a timing switch and a second start, the password exit) writes nothing: the
// settings file, the application-data folders and the registry are as they were before.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdio>
#include <map>

#include "frame_fixture.h"
#include "process_harness.h"

namespace robustness {
namespace {

using testing_support::CountProcesses;
using testing_support::Process;
using testing_support::WaitUntil;

// Every file below `folder` with its bytes.
void SnapshotTree(const std::wstring& folder, std::map<std::wstring, std::string>& files) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = folder + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            files[path + L"\\"] = "<folder>";
            SnapshotTree(path, files);
        } else {
            files[path] = testing_support::ReadFileBytes(path);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// Every key and value below `root` as "key\name" -> type and data bytes.
void SnapshotRegistry(HKEY root, const std::wstring& path, std::map<std::wstring, std::string>& values) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    values[path + L"\\"] = "<key>";
    std::vector<wchar_t> name(16384);
    std::vector<BYTE> bytes(1 << 16);
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD size = static_cast<DWORD>(bytes.size());
        DWORD type = 0;
        LONG result = RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, bytes.data(), &size);
        if (result == ERROR_MORE_DATA) {
            bytes.resize(size + 1);
            --i;
            continue;
        }
        if (result != ERROR_SUCCESS) break;
        values[path + L"\\" + std::wstring(name.data(), nameLength)] =
            std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(bytes.data()), size);
    }
    std::vector<std::wstring> children;
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(key, i, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        children.emplace_back(name.data(), nameLength);
    }
    RegCloseKey(key);
    for (const std::wstring& child : children) SnapshotRegistry(root, path.empty() ? child : path + L"\\" + child, values);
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

// Keys that Wine itself keeps up to date while programs start and windows come and go.
bool WineBookkeeping(const std::wstring& key) {
    static const wchar_t* const prefixes[] = {
        L"HARDWARE\\",  // rebuilt by Wine at every start: devices, display, processors
    };
    for (const wchar_t* prefix : prefixes)
        if (key.rfind(prefix, 0) == 0) return true;
    return false;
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

HWND WaitForDesktop(DWORD timeoutMs = 15000) {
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
    HWND taskbar = Taskbar();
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
    EXPECT_FALSE(IsShown(taskbar));

    // The use time runs out: a rest, topmost.
    ASSERT_TRUE(WaitUntil([&] { return Topmost(window); }, 5000)) << "no rest began";
    // The password ends the rest early and starts the browser.
    TypePassword(window);
    EXPECT_TRUE(WaitUntil([&] { return testing_support::FileExists(browserTrace); }, 5000))
        << "the browser was not started after the rest";
    // Timing switched off by a second start, then on again, then a plain second start.
    EXPECT_EQ(testing_support::RunAndWait(tamselPath + L" --timeEnabled=false"), 0u);
    EXPECT_TRUE(WaitUntil([&] { return !Topmost(window); }, 5000));
    EXPECT_EQ(testing_support::RunAndWait(tamselPath + L" --timeEnabled=true"), 0u);
    EXPECT_TRUE(WaitUntil([&] { return Topmost(window); }, 5000)) << "no second rest";
    EXPECT_EQ(testing_support::RunAndWait(tamselPath + L" --timeEnabled=false"), 0u);
    EXPECT_EQ(testing_support::RunAndWait(tamselPath), 0u);
    // The password exit.
    TypePassword(window);
    EXPECT_EQ(WaitPumping(tamsel, 10000), 0u) << "the password exit did not end Tamsel";
    EXPECT_TRUE(WaitUntil([] { return CountProcesses(L"Warvel.exe") == 0; }, 5000));
    EXPECT_TRUE(IsShown(taskbar));
    testing_support::KillProcesses(L"Zelvo.exe");
    testing_support::PumpMessages(300);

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
