// hook_bench: what KeyboardHookProc's decision costs per key event, against a hook
// procedure that only hands the event on, measured in the same run.
//   hook_bench [direct calls per round] [rounds] [SendInput events per round]
// Direct: the procedures called in a tight loop. SendInput: real injected key events
// with the procedure installed as a low-level hook on a second thread; Wine's SendInput
// returns once the hook has answered, so that figure is the whole round trip.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "keyboard_hook.h"

namespace {

__attribute__((noinline)) LRESULT CALLBACK EmptyHookProc(int code, WPARAM message, LPARAM event) {
    return CallNextHookEx(nullptr, code, message, event);
}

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

double DirectNanoseconds(HOOKPROC volatile& proc, const Case& c, long calls) {
    KBDLLHOOKSTRUCT event = {};
    event.vkCode = c.key;
    volatile LRESULT sink = 0;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (long i = 0; i < calls; ++i) sink = sink + proc(HC_ACTION, c.message, reinterpret_cast<LPARAM>(&event));
    QueryPerformanceCounter(&end);
    return Seconds(start, end) * 1e9 / double(calls);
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

void PrintRow(const char* name, const std::vector<double>& empty, const std::vector<double>& guard) {
    const double e = Median(empty), g = Median(guard);
    std::printf("  %-26s %12.2f %12.2f %8.3fx\n", name, e, g, g / e);
}

}  // namespace

int main(int argc, char** argv) {
    const long calls = argc > 1 ? std::atol(argv[1]) : 20000000L;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    const int events = argc > 3 ? std::atoi(argv[3]) : 2000;
    if (calls <= 0 || rounds <= 0 || events < 0) {
        std::fprintf(stderr, "usage: hook_bench [calls per round] [rounds] [SendInput events per round]\n");
        return 2;
    }
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);

    std::printf("KeyboardHookProc against an empty hook procedure (CallNextHookEx only)\n");
    std::printf("Direct calls: %ld per round, median of %d rounds\n", calls, rounds);
    std::printf("  %-26s %12s %12s %9s\n", "event", "empty ns", "guard ns", "ratio");
    for (const Case& c : kCases) {
        std::vector<double> empty, guard;
        DirectNanoseconds(g_emptyProc, c, calls / 10);  // warm-up
        DirectNanoseconds(g_guardProc, c, calls / 10);
        for (int r = 0; r < rounds; ++r) {  // interleaved, so drift hits both alike
            empty.push_back(DirectNanoseconds(g_emptyProc, c, calls));
            guard.push_back(DirectNanoseconds(g_guardProc, c, calls));
        }
        PrintRow(c.name, empty, guard);
    }

    if (events >= 2) {
        std::printf("SendInput with the procedure installed as WH_KEYBOARD_LL: %d events per round "
                    "(presses and releases), median of %d rounds\n",
                    events, rounds);
        std::printf("  %-26s %12s %12s %9s\n", "event", "empty ns", "guard ns", "ratio");
        for (const Case& c : kCases) {
            if (c.message != WM_KEYDOWN) continue;  // each pair has both
            std::vector<double> empty, guard;
            bool failed = false;
            for (int r = 0; r < rounds && !failed; ++r) {
                empty.push_back(SendInputNanoseconds(EmptyHookProc, c, events));
                guard.push_back(SendInputNanoseconds(KeyboardHookProc, c, events));
                failed = empty.back() < 0 || guard.back() < 0;
            }
            if (failed) {
                std::printf("  %-26s the hook did not see every event\n", c.name);
                continue;
            }
            PrintRow(c.key == VK_F4 ? "F4 press + release" : "'A' press + release", empty, guard);
        }
    }
    std::printf("Goal: guard/empty at most 1.10\n");
    return 0;
}
