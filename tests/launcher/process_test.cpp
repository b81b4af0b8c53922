// Starting and ending processes, with real stand-in programs under the system's image names.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "process_control.h"
#include "test_support.h"

namespace {

using namespace testing_support;

std::wstring Utf8ToWide(const std::string& text) {
    if (text.empty()) return {};
    int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(units, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], units);
    return wide;
}

// One start of the stand-in, as its trace file records it.
struct TraceLine {
    std::wstring commandLine;
    std::wstring currentDir;
};

// The trace lines the stand-in at `exePath` has written so far.
std::vector<TraceLine> ReadTrace(const std::wstring& exePath) {
    std::vector<TraceLine> lines;
    std::wstring text = Utf8ToWide(ReadFileBytes(exePath + L".trace"));
    std::wstring::size_type pos = 0;
    while (pos < text.size()) {
        std::wstring::size_type end = text.find(L"\r\n", pos);
        if (end == std::wstring::npos) break;
        std::wstring line = text.substr(pos, end - pos);
        pos = end + 2;
        std::wstring::size_type cmd = line.find(L"|cmd=");
        std::wstring::size_type cwd = line.rfind(L"|cwd=");
        if (cmd == std::wstring::npos || cwd == std::wstring::npos || cwd < cmd) continue;
        lines.push_back({line.substr(cmd + 5, cwd - cmd - 5), line.substr(cwd + 5)});
    }
    return lines;
}

// Waits until a stand-in of that image name has created its (possibly hidden) window. By
// then Wine's desktop process is up; ending a stand-in earlier can leave that process behind
// holding the test's output open.
bool WaitForStandinWindow(const std::wstring& imageName) {
    const std::wstring title = L"Stand-in " + imageName;
    return WaitUntil([&] { return FindWindowW(L"TamselTestStandin", title.c_str()) != nullptr; });
}

std::wstring CurrentDir() {
    wchar_t dir[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, dir);
    return dir;
}

// What one CreateProcessW call received.
struct CreateProcessCall {
    std::wstring commandLine;
    std::wstring applicationName;  // "(null)" when none was given
    bool currentDir;
    bool environment;
    BOOL inheritHandles;
    DWORD creationFlags;
    DWORD startupFlags;
    WORD showWindow;
};

using CreateProcessWFunction = decltype(&CreateProcessW);
CreateProcessWFunction g_realCreateProcessW = nullptr;
std::vector<CreateProcessCall> g_createProcessCalls;

BOOL WINAPI RecordingCreateProcessW(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD flags,
                                    LPVOID environment, LPCWSTR currentDir, LPSTARTUPINFOW startup,
                                    LPPROCESS_INFORMATION info) {
    g_createProcessCalls.push_back({commandLine ? commandLine : L"(null)", application ? application : L"(null)",
                                    currentDir != nullptr, environment != nullptr, inheritHandles, flags,
                                    startup ? startup->dwFlags : 0xFFFFFFFF, startup ? startup->wShowWindow : WORD(0xFFFF)});
    return g_realCreateProcessW(application, commandLine, processAttributes, threadAttributes, inheritHandles, flags,
                                environment, currentDir, startup, info);
}

// This executable's import slot of kernel32's CreateProcessW. The launcher library is linked
// in statically, so its calls go through this slot.
void** CreateProcessImportSlot() {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name;
         ++module) {
        if (_stricmp(reinterpret_cast<char*>(base + module->Name), "kernel32.dll") != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (strcmp(reinterpret_cast<char*>(byName->Name), "CreateProcessW") == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

// Records the CreateProcessW calls of this process while it lives; the processes are still
// created by the system.
class CreateProcessSpy {
public:
    CreateProcessSpy() : m_slot(CreateProcessImportSlot()) {
        g_createProcessCalls.clear();
        if (m_slot) Swap(reinterpret_cast<void*>(&RecordingCreateProcessW));
    }
    ~CreateProcessSpy() {
        if (m_slot) Swap(reinterpret_cast<void*>(g_realCreateProcessW));
    }
    bool Installed() const { return m_slot != nullptr; }
    const std::vector<CreateProcessCall>& Calls() const { return g_createProcessCalls; }
    CreateProcessSpy(const CreateProcessSpy&) = delete;
    CreateProcessSpy& operator=(const CreateProcessSpy&) = delete;

private:
    void Swap(void* function) {
        DWORD oldProtection = 0;
        VirtualProtect(m_slot, sizeof(void*), PAGE_READWRITE, &oldProtection);
        if (!g_realCreateProcessW) g_realCreateProcessW = reinterpret_cast<CreateProcessWFunction>(*m_slot);
        *m_slot = function;
        VirtualProtect(m_slot, sizeof(void*), oldProtection, &oldProtection);
    }
    void** m_slot;
};

// Every test leaves no stand-in behind, whatever it asserted.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { KillAll(); }
    void TearDown() override {
        for (Process& p : m_started) p.Kill();
        KillAll();
    }

    // Copies the stand-in into `folder` as `imageName` and starts it without a window;
    // returns once it runs (its trace is written).
    Process& StartStandin(const std::wstring& folder, const std::wstring& imageName) {
        std::wstring exe = folder + L"\\" + imageName;
        EXPECT_TRUE(CopyFileTo(BinPath(L"standin.exe"), exe));
        m_started.push_back(Start(L"\"" + exe + L"\" --hidden"));
        Process& p = m_started.back();
        EXPECT_TRUE(p.Valid()) << "cannot start " << exe;
        EXPECT_TRUE(WaitUntil([&] { return !ReadTrace(exe).empty(); }));
        EXPECT_TRUE(WaitForStandinWindow(imageName));
        return p;
    }

    std::deque<Process> m_started;  // references stay valid as it grows

private:
    static void KillAll() {
        for (const wchar_t* name : {L"Warvel.exe", L"warvel.exe", L"Zelvo.exe", L"acc.exe"}) KillProcesses(name);
    }
};

TEST_F(ProcessTest, StopGuardianEndsEveryGuardianButNotOtherLetterCase) {
    Process& first = StartStandin(FreshTempDir(L"process\\guardian-1"), L"Warvel.exe");
    Process& second = StartStandin(FreshTempDir(L"process\\guardian-2"), L"Warvel.exe");
    Process& lowerCase = StartStandin(FreshTempDir(L"process\\guardian-lower"), L"warvel.exe");
    ASSERT_EQ(CountProcesses(L"Warvel.exe"), 2);
    ASSERT_EQ(CountProcesses(L"warvel.exe"), 1);

    StopGuardian();

    // TerminateProcess was asked for exit code 0; the stand-in never ends with 0 by itself
    // while it waits for messages, so 0 within the wait means it was terminated.
    EXPECT_EQ(first.Wait(kDeadlineMs), 0u);
    EXPECT_EQ(second.Wait(kDeadlineMs), 0u);
    EXPECT_EQ(lowerCase.Wait(500), static_cast<DWORD>(STILL_ACTIVE));
}

TEST_F(ProcessTest, CallerWithTheSameImageNameSurvivesAndEndsTheOthers) {
    Process& other = StartStandin(FreshTempDir(L"process\\other-guardian"), L"Warvel.exe");
    std::wstring probe = FreshTempDir(L"process\\calling-guardian") + L"\\Warvel.exe";
    ASSERT_TRUE(CopyFileTo(BinPath(L"terminate_probe.exe"), probe));

    // 10: the probe is alive after the call and the walk passed every process.
    EXPECT_EQ(RunAndWait(L"\"" + probe + L"\""), 10u);
    EXPECT_EQ(other.Wait(kDeadlineMs), 0u);
}

struct NameCase {
    const wchar_t* name;
    bool expectedResult;
};

// None of these names is the running "Warvel.exe": it must survive each call.
TEST_F(ProcessTest, NamesThatAreNotTheImageNameEndNothing) {
    std::wstring folder = FreshTempDir(L"process\\bystander");
    Process& bystander = StartStandin(folder, L"Warvel.exe");
    const std::wstring fullPath = folder + L"\\Warvel.exe";
    const NameCase cases[] = {
        {L"", false},
        {fullPath.c_str(), true},
        {L"Warvel", true},
        {L"Warvel.exe ", true},
        {L" Warvel.exe", true},
        {L"WARVEL.EXE", true},
        {L"Warvel.ex", true},
        {L"no-such-program.exe", true},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "name \"" << std::wstring(c.name) << "\"");
        EXPECT_EQ(TerminateProcessesByName(c.name), c.expectedResult);
    }
    EXPECT_EQ(bystander.Wait(500), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(CountProcesses(L"Warvel.exe"), 1);
}

TEST_F(ProcessTest, StartProcessPassesACommandLineWithBlanksUnchanged) {
    std::wstring exe = FreshTempDir(L"start process\\folder with blanks") + L"\\Zelvo.exe";
    ASSERT_TRUE(CopyFileTo(BinPath(L"standin.exe"), exe));
    const std::wstring arguments = L" --hidden --note=two  blanks \"quoted\"";
    // Unquoted on purpose: the program is named apart, so the line needs no quotes.
    const std::wstring commandLine = exe + arguments;

    CreateProcessSpy spy;
    ASSERT_TRUE(spy.Installed());
    ASSERT_TRUE(StartProcess(exe, arguments, false));
    ASSERT_EQ(spy.Calls().size(), 1u);
    const CreateProcessCall call = spy.Calls()[0];
    EXPECT_EQ(call.commandLine, commandLine);
    EXPECT_EQ(call.applicationName, exe);
    EXPECT_FALSE(call.currentDir);
    EXPECT_FALSE(call.environment);
    EXPECT_FALSE(call.inheritHandles);
    EXPECT_EQ(call.creationFlags, 0u);
    EXPECT_EQ(call.startupFlags, static_cast<DWORD>(STARTF_USESHOWWINDOW));
    EXPECT_EQ(call.showWindow, SW_SHOW);

    ASSERT_TRUE(WaitUntil([&] { return !ReadTrace(exe).empty(); }));
    std::vector<TraceLine> trace = ReadTrace(exe);
    ASSERT_EQ(trace.size(), 1u);
    // With the program named, the system resolves nothing and adds no quotes: the program
    // reads the line exactly as built.
    EXPECT_EQ(trace[0].commandLine, commandLine);
    // StartProcess did not wait for the program: it still runs.
    EXPECT_EQ(CountProcesses(L"Zelvo.exe"), 1);
    EXPECT_TRUE(WaitForStandinWindow(L"Zelvo.exe"));
}

// An unquoted "<folder>\\acc dir\\sub\\Zelvo.exe ..." would run "<folder>\\acc.exe" first if
// the system resolved the line itself: the decoy there must never start, the checked
// program must.
TEST_F(ProcessTest, ADecoyAtTheShorterPathNeverStarts) {
    const std::wstring folder = FreshTempDir(L"start process\\decoy");
    const std::wstring decoy = folder + L"\\acc.exe";
    ASSERT_TRUE(CopyFileTo(BinPath(L"standin.exe"), decoy));
    const std::wstring real = folder + L"\\acc dir\\sub\\Zelvo.exe";
    ASSERT_TRUE(CreateDirectoryW((folder + L"\\acc dir").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((folder + L"\\acc dir\\sub").c_str(), nullptr));
    ASSERT_TRUE(CopyFileTo(BinPath(L"signed\\english\\standin.exe"), real));

    for (bool check : {true, false}) {
        SCOPED_TRACE(check ? "publisher checked" : "no check");
        DeleteFileW((real + L".trace").c_str());
        ASSERT_TRUE(StartProcess(real, L" --hidden --start=true", check));
        ASSERT_TRUE(WaitUntil([&] { return !ReadTrace(real).empty(); }));
        EXPECT_EQ(ReadTrace(real)[0].commandLine, real + L" --hidden --start=true");
        KillProcesses(L"Zelvo.exe");
    }
    QuietWindow(500);
    EXPECT_FALSE(FileExists(decoy + L".trace")) << "the decoy ran";
    EXPECT_EQ(CountProcesses(L"acc.exe"), 0);
}

TEST_F(ProcessTest, StartedProgramInheritsTheCallersCurrentFolder) {
    std::wstring exe = FreshTempDir(L"start process\\program") + L"\\Zelvo.exe";
    ASSERT_TRUE(CopyFileTo(BinPath(L"standin.exe"), exe));
    std::wstring working = FreshTempDir(L"start process\\caller's folder");
    const std::wstring before = CurrentDir();
    ASSERT_TRUE(SetCurrentDirectoryW(working.c_str()));
    const std::wstring expected = CurrentDir();

    bool started = StartProcess(exe, L" --exit=0", false);
    SetCurrentDirectoryW(before.c_str());

    ASSERT_TRUE(started);
    ASSERT_TRUE(WaitUntil([&] { return !ReadTrace(exe).empty(); }));
    EXPECT_EQ(ReadTrace(exe)[0].currentDir, expected);
}

TEST_F(ProcessTest, StartProcessFailsForWhatCannotRun) {
    std::wstring folder = FreshTempDir(L"start process\\nothing");
    EXPECT_FALSE(StartProcess(folder + L"\\missing.exe", L"", false));
    EXPECT_FALSE(StartProcess(folder, L"", false));
    EXPECT_FALSE(StartProcess(L"", L"", false));
    EXPECT_FALSE(StartProcess(L"", L" --hidden", false));
}

struct CheckedStartCase {
    const wchar_t* source;      // relative to bin; nullptr: no file at all
    const wchar_t* pathSuffix;  // appended to the path itself
    const wchar_t* arguments;   // given apart
    bool expectedStart;
};

// With the publisher check the path, and only the path, must be maker-signed.
TEST_F(ProcessTest, StartProcessWithTheCheckStartsOnlyMakerSignedPrograms) {
    const CheckedStartCase cases[] = {
        {L"signed\\english\\standin.exe", L"", L"", true},
        {L"signed\\chinese\\standin.exe", L"", L"", true},
        {L"standin.exe", L"", L"", false},
        {L"signed\\other\\standin.exe", L"", L"", false},
        {L"signed\\lowercase\\standin.exe", L"", L"", false},
        {nullptr, L"", L"", false},
        {L"signed\\english\\standin.exe", L" --hidden", L"", false},
        {L"signed\\english\\standin.exe", L"", L" --hidden", true},
        {L"standin.exe", L"", L" --hidden", false},
    };
    int index = 0;
    for (const CheckedStartCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << index << ": " << std::wstring(c.source ? c.source : L"(none)")
                                        << std::wstring(c.pathSuffix) << " | " << std::wstring(c.arguments));
        std::wstring exe = FreshTempDir(L"start process\\checked " + std::to_wstring(index++)) + L"\\Zelvo.exe";
        if (c.source) {
            ASSERT_TRUE(CopyFileTo(BinPath(c.source), exe));
        }

        EXPECT_EQ(StartProcess(exe + c.pathSuffix, c.arguments, true), c.expectedStart);

        if (c.expectedStart) {
            EXPECT_TRUE(WaitUntil([&] { return !ReadTrace(exe).empty(); }));
            EXPECT_TRUE(WaitForStandinWindow(L"Zelvo.exe"));
        } else {
            QuietWindow(1000);
            EXPECT_TRUE(ReadTrace(exe).empty());
            EXPECT_FALSE(FileExists(exe + L".trace"));
        }
        KillProcesses(L"Zelvo.exe");
    }
}

}  // namespace
