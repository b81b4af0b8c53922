// hook_bench: what KeyboardHookProc's decision costs per key event, against a hook
// procedure that only hands the event on, measured in the same run.
//   hook_bench [milliseconds per direct round] [rounds] [SendInput events per round]
// Direct: the procedures called in a tight loop, timed with QueryPerformanceCounter, once
// with CallNextHookEx replaced by a function that returns 0 (the procedures' own work) and
// once with the real one. SendInput: real injected key events with the procedure installed
// as a low-level hook on a second thread, counted until the hook has seen them all.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "keyboard_hook.h"

// This program's import slot of CallNextHookEx, through which both procedures call it.
extern "C" LRESULT(WINAPI* g_callNextHookSlot)(HHOOK, int, WPARAM, LPARAM) asm("__imp__CallNextHookEx@16");

namespace {

__attribute__((noinline)) LRESULT CALLBACK EmptyHookProc(int code, WPARAM message, LPARAM event) {
    return CallNextHookEx(nullptr, code, message, event);
}

__attribute__((noinline)) LRESULT WINAPI ChainStub(HHOOK, int, WPARAM, LPARAM) { return 0; }

// Points the import slot at ChainStub for the lifetime of the object, so that what is
// left to measure is the procedures' own work.
class StubbedChain {
public:
    StubbedChain() : m_real(g_callNextHookSlot) { Store(ChainStub); }
    ~StubbedChain() { Store(m_real); }
    bool Active() const { return g_callNextHookSlot == ChainStub; }

private:
    using Chain = LRESULT(WINAPI*)(HHOOK, int, WPARAM, LPARAM);
    static void Store(Chain chain) {
        DWORD old = 0;
        if (!VirtualProtect(&g_callNextHookSlot, sizeof chain, PAGE_READWRITE, &old)) return;
        g_callNextHookSlot = chain;
        VirtualProtect(&g_callNextHookSlot, sizeof chain, old, &old);
    }
    Chain m_real;
};

// Read through volatile so that neither call can be inlined or hoisted out of the loop.
HOOKPROC volatile g_emptyProc = EmptyHookProc;
HOOKPROC volatile g_guardProc = KeyboardHookProc;

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Case {
    const char* name;
    WPARAM message;
    DWORD key;
};

const Case kCases[] = {
    {"blocked press (F4 down)", WM_KEYDOWN, VK_F4},
    {"passed press ('A' down)", WM_KEYDOWN, 'A'},
    {"passed release (F4 up)", WM_KEYUP, VK_F4},
};

struct DirectRound {
    double emptyNs;
    double guardNs;
    long long guardCalls;
};

// Runs `calls` calls of `proc` and returns the seconds they took.
double TimeCalls(HOOKPROC volatile& proc, const Case& c, long calls) {
    KBDLLHOOKSTRUCT event = {};
    event.vkCode = c.key;
    volatile LRESULT sink = 0;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (long i = 0; i < calls; ++i) sink = sink + proc(HC_ACTION, c.message, reinterpret_cast<LPARAM>(&event));
    QueryPerformanceCounter(&end);
    return Seconds(start, end);
}

// Calls per chunk of about a millisecond. Under Wine CallNextHookEx asks the server for
// the next hook (microseconds), so a passed event costs a thousand times a blocked one.
long ChunkOf(HOOKPROC volatile& proc, const Case& c) {
    long chunk = 16;
    while (TimeCalls(proc, c, chunk) < 1e-3 && chunk < (1L << 26)) chunk *= 2;
    return chunk;
}

// Both procedures in alternating chunks for `budget` seconds, so that whatever else the
// machine does weighs on both alike.
DirectRound MeasureDirect(const Case& c, double budget) {
    const long emptyChunk = ChunkOf(g_emptyProc, c), guardChunk = ChunkOf(g_guardProc, c);
    double empty = 0, guard = 0;
    long long emptyCalls = 0, guardCalls = 0;
    for (bool emptyFirst = true; empty + guard < budget; emptyFirst = !emptyFirst) {
        if (emptyFirst) empty += TimeCalls(g_emptyProc, c, emptyChunk);
        guard += TimeCalls(g_guardProc, c, guardChunk);
        if (!emptyFirst) empty += TimeCalls(g_emptyProc, c, emptyChunk);
        emptyCalls += emptyChunk;
        guardCalls += guardChunk;
    }
    return {empty * 1e9 / double(emptyCalls), guard * 1e9 / double(guardCalls), guardCalls};
}

// --- Through SendInput ---

volatile LONG g_eventsSeen = 0;
HOOKPROC g_installedProc = nullptr;

// The same counting wrapper around both procedures, so that the wait below is exact.
LRESULT CALLBACK CountingHook(int code, WPARAM message, LPARAM event) {
    InterlockedIncrement(&g_eventsSeen);
    return g_installedProc(code, message, event);
}

struct HookThread {
    HANDLE thread = nullptr;
    DWORD id = 0;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

DWORD WINAPI HookThreadMain(LPVOID param) {
    auto* self = static_cast<HookThread*>(param);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, CountingHook, nullptr, 0);
    SetEvent(self->ready);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    if (hook) UnhookWindowsHookEx(hook);
    return hook ? 0 : 1;
}

// Nanoseconds per injected event, or a negative value when the hook cannot be installed.
double SendInputNanoseconds(HOOKPROC proc, const Case& c, int events) {
    g_installedProc = proc;
    g_eventsSeen = 0;
    HookThread hook;
    hook.thread = CreateThread(nullptr, 0, HookThreadMain, &hook, 0, &hook.id);
    WaitForSingleObject(hook.ready, INFINITE);

    std::vector<INPUT> inputs(2);
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = static_cast<WORD>(c.key);
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(c.key, MAPVK_VK_TO_VSC));
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    // Presses alternate with releases, so the figure is the mean of both.
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < events / 2; ++i) SendInput(2, inputs.data(), sizeof(INPUT));
    while (g_eventsSeen < events / 2 * 2) {
        if (WaitForSingleObject(hook.thread, 0) == WAIT_OBJECT_0) break;
        Sleep(0);
    }
    QueryPerformanceCounter(&end);
    const bool complete = g_eventsSeen >= events / 2 * 2;

    PostThreadMessageW(hook.id, WM_QUIT, 0, 0);
    WaitForSingleObject(hook.thread, INFINITE);
    CloseHandle(hook.thread);
    CloseHandle(hook.ready);
    return complete ? Seconds(start, end) * 1e9 / double(events / 2 * 2) : -1.0;
}

// The ratio is the median of the rounds' own ratios: each round measured both procedures
// side by side.
void PrintRow(const char* name, long long calls, const std::vector<double>& empty, const std::vector<double>& guard) {
    std::vector<double> ratios;
    for (size_t i = 0; i < empty.size(); ++i) ratios.push_back(guard[i] / empty[i]);
    std::printf("  %-26s %12lld %12.2f %12.2f %8.3fx\n", name, calls, Median(empty), Median(guard), Median(ratios));
}

void MeasureDirectCases(int budgetMs, int rounds) {
    std::printf("  %-26s %12s %12s %12s %9s\n", "event", "guard calls", "empty ns", "guard ns", "ratio");
    for (const Case& c : kCases) {
        std::vector<double> empty, guard;
        long long calls = 0;
        MeasureDirect(c, budgetMs / 4000.0);  // warm-up
        for (int r = 0; r < rounds; ++r) {
            const DirectRound round = MeasureDirect(c, budgetMs / 1000.0);
            empty.push_back(round.emptyNs);
            guard.push_back(round.guardNs);
            calls += round.guardCalls;
        }
        PrintRow(c.name, calls / rounds, empty, guard);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int budgetMs = argc > 1 ? std::atoi(argv[1]) : 300;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    const int events = argc > 3 ? std::atoi(argv[3]) : 2000;
    if (budgetMs <= 0 || rounds <= 0 || events < 0) {
        std::fprintf(stderr, "usage: hook_bench [milliseconds per direct round] [rounds] [SendInput events per round]\n");
        return 2;
    }
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);

    std::printf("KeyboardHookProc against an empty hook procedure (CallNextHookEx only)\n");
    {
        StubbedChain stub;
        if (stub.Active()) {
            std::printf("Own work, CallNextHookEx replaced by a function that returns 0: %d ms per round, "
                        "both procedures alternating, median of %d rounds\n",
                        budgetMs, rounds);
            MeasureDirectCases(budgetMs, rounds);
        }
    }
    std::printf("Direct calls: %d ms per round, both procedures alternating, median of %d rounds\n", budgetMs,
                rounds);
    MeasureDirectCases(budgetMs, rounds);

    if (events >= 2) {
        std::printf("SendInput with the procedure installed as WH_KEYBOARD_LL: %d events per round "
                    "(presses and releases), median of %d rounds\n",
                    events, rounds);
        std::printf("  %-26s %12s %12s %12s %9s\n", "event", "events each", "empty ns", "guard ns", "ratio");
        for (const Case& c : kCases) {
            if (c.message != WM_KEYDOWN) continue;  // each pair has both
            std::vector<double> empty, guard;
            bool failed = false;
            for (int r = 0; r < rounds && !failed; ++r) {
                if (r % 2 == 0) {
                    empty.push_back(SendInputNanoseconds(EmptyHookProc, c, events));
                    guard.push_back(SendInputNanoseconds(KeyboardHookProc, c, events));
                } else {
                    guard.push_back(SendInputNanoseconds(KeyboardHookProc, c, events));
                    empty.push_back(SendInputNanoseconds(EmptyHookProc, c, events));
                }
                failed = empty.back() < 0 || guard.back() < 0;
            }
            if (failed) {
                std::printf("  %-26s the hook did not see every event\n", c.name);
                continue;
            }
            PrintRow(c.key == VK_F4 ? "F4 press + release" : "'A' press + release", events / 2 * 2, empty, guard);
        }
    }
    std::printf("Goal: guard/empty at most 1.10\n");
    return 0;
}
