// Generated hostile command lines given to the real Tamsel.exe in forwarding and second-
// instance runs: no crash, no hang, exit code 0, the one message the run must send, no window.
#include <gtest/gtest.h>

#include <cstdio>

#include "cmdline_generator.h"
#include "fuzz_rng.h"
#include "process_harness.h"

namespace robustness {
namespace {

using testing_support::BinPath;
using testing_support::Process;

// A window titled like the running kid desktop, in the test process: it records what a
// forwarding run or a second instance sends to it.
class RunningDesktopStandIn {
public:
    RunningDesktopStandIn() {
        m_window = testing_support::CreateProgramWindow(L"RobustRunningDesktop", L"Zelvo/TamselDesktop",
                                                        WS_EX_TOOLWINDOW, WS_POPUP, RECT{0, 0, 10, 10}, WndProc);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~RunningDesktopStandIn() { DestroyWindow(m_window); }
    HWND Window() const { return m_window; }
    std::vector<UINT> received;

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<RunningDesktopStandIn*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && (msg == 0x9601 || msg == 0x9602)) {
            self->received.push_back(msg);
            return 0;
        }
        if (self && msg == WM_SYSCOMMAND && wp == SC_RESTORE) {
            self->received.push_back(msg);
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    HWND m_window = nullptr;
};

// A window under the desktop's title whose thread never looks at its messages (a hung
// desktop, or another program's window): what is sent to it is never answered.
class SilentDesktopStandIn {
public:
    SilentDesktopStandIn()
        : m_ready(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        m_thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        if (m_thread) WaitForSingleObject(m_ready, 10000);
    }
    ~SilentDesktopStandIn() {
        SetEvent(m_release);
        if (m_thread) {
            WaitForSingleObject(m_thread, 10000);
            CloseHandle(m_thread);
        }
        CloseHandle(m_release);
        CloseHandle(m_ready);
    }
    SilentDesktopStandIn(const SilentDesktopStandIn&) = delete;
    SilentDesktopStandIn& operator=(const SilentDesktopStandIn&) = delete;
    HWND Window() const { return m_window; }

private:
    static DWORD WINAPI Run(LPVOID param) {
        auto* self = static_cast<SilentDesktopStandIn*>(param);
        self->m_window = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"Zelvo/TamselDesktop", WS_POPUP, 0, 0, 10, 10,
                                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetEvent(self->m_ready);
        WaitForSingleObject(self->m_release, INFINITE);
        DestroyWindow(self->m_window);
        return 0;
    }
    HANDLE m_ready;
    HANDLE m_release;
    HANDLE m_thread = nullptr;
    HWND m_window = nullptr;
};

TEST(TamselCommandLines, RunsAgainstADesktopThatNeverAnswersEndInTime) {
    HeldMutex instance(L"ZelvoTamsel");
    ASSERT_TRUE(instance.Held());
    const Install install = MakeInstall(L"robust-silent", false);
    SilentDesktopStandIn silent;
    ASSERT_NE(silent.Window(), nullptr);
    ASSERT_EQ(FindWindowW(nullptr, L"Zelvo/TamselDesktop"), silent.Window());

    // The run gives up after 5 s; 12 s leaves room for the start of the process.
    for (const wchar_t* options : {L"", L" --timeEnabled=true", L" --timeEnabled=false"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(options)));
        const ULONGLONG start = GetTickCount64();
        EXPECT_EQ(testing_support::RunAndWait(L"\"" + install.Tamsel() + L"\"" + options), 0u);
        EXPECT_LT(GetTickCount64() - start, 12000u);
    }
    testing_support::RemoveTree(install.root);
}

TEST(TamselCommandLines, ForwardingAndSecondInstanceRunsCreateNoWindow) {
    // The instance mutex is held: no generated line can reach the main run.
    HeldMutex instance(L"ZelvoTamsel");
    ASSERT_TRUE(instance.Held());
    const Install install = MakeInstall(L"robust-cmdline", false);
    RunningDesktopStandIn running;
    ASSERT_NE(running.Window(), nullptr);

    const uint64_t seed = FuzzSeed();
    const uint64_t cases = FuzzCases(40);
    uint64_t wrongCode = 0, wrongMessage = 0, windows = 0, hangs = 0, forwarding = 0;
    for (uint64_t i = 0; i < cases; ++i) {
        std::wstring generated = MakeCommandLine(seed + 2000, i, kMaxCommandLine - 300);
        // Every other case is made a forwarding run by a last "--timeEnabled=".
        if (i % 2 == 0) {
            static const wchar_t* const values[] = {L"true", L"false", L"yes", L" true ", L"\xd800", L"=", L"True"};
            generated += std::wstring(L" --timeEnabled=") + values[(i / 2) % 7];
        }
        const std::wstring line = FullCommandLine(install.Tamsel(), generated);
        const std::wstring timing = ReferenceOptionValue(line, L"--timeEnabled=");
        const UINT expected = timing.empty() ? WM_SYSCOMMAND : timing == L"true" ? 0x9601 : 0x9602;
        forwarding += !timing.empty();
        running.received.clear();

        Process run = testing_support::Start(line);
        ASSERT_TRUE(run.Valid());
        bool sawWindow = false;
        bool ended = testing_support::WaitUntil([&] {
            sawWindow = sawWindow || !TopLevelWindowsOf(run.Id()).empty();
            return WaitForSingleObject(run.Handle(), 0) == WAIT_OBJECT_0;
        });
        if (!ended) {
            ++hangs;
            run.Kill();
            ADD_FAILURE() << "seed " << seed << " case " << i << ": Tamsel still running";
            continue;
        }
        testing_support::PumpQueued();  // what the run posted to the stand-in
        DWORD code = run.Wait(0);
        if (code != 0 && ++wrongCode <= 5)
            ADD_FAILURE() << "seed " << seed << " case " << i << ": exit code " << code;
        if ((running.received.size() != 1 || running.received[0] != expected) && ++wrongMessage <= 5)
            ADD_FAILURE() << "seed " << seed << " case " << i << ": " << running.received.size()
                          << " messages, expected one " << expected << " (timing value "
                          << testing::PrintToString(timing) << ")";
        if (sawWindow && ++windows <= 5) ADD_FAILURE() << "seed " << seed << " case " << i << ": a window appeared";
    }
    std::printf("[tamsel] %llu runs (%llu forwarding, %llu second instance), wrong exit codes %llu, wrong messages "
                "%llu, windows %llu, hangs %llu\n",
                static_cast<unsigned long long>(cases), static_cast<unsigned long long>(forwarding),
                static_cast<unsigned long long>(cases - forwarding), static_cast<unsigned long long>(wrongCode),
                static_cast<unsigned long long>(wrongMessage), static_cast<unsigned long long>(windows),
                static_cast<unsigned long long>(hangs));
    EXPECT_EQ(wrongCode + wrongMessage + windows + hangs, 0u);
    testing_support::RemoveTree(install.root);
}

}  // namespace
}  // namespace robustness
