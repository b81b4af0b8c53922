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
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"RobustRunningDesktop";
        RegisterClassW(&wc);
        m_window = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"Zelvo/TamselDesktop", WS_POPUP, 0, 0, 10,
                                   10, nullptr, nullptr, wc.hInstance, nullptr);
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
            sawWindow = sawWindow || !WindowsOf(run.Id()).empty();
            return WaitForSingleObject(run.Handle(), 0) == WAIT_OBJECT_0;
        }, 15000);
        if (!ended) {
            ++hangs;
            run.Kill();
            ADD_FAILURE() << "seed " << seed << " case " << i << ": Tamsel still running";
            continue;
        }
        testing_support::PumpMessages(20);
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
