// In-process benchmarks of the kid desktop's frame, built on desktop_core:
//   bench_inproc repaint   pixels invalidated by one use-countdown tick
//   bench_inproc password  time from a click on "btnOk" (wrong password) to the verdict,
//                          with a typical, a 1 MB and a 10 MB settings file
//   bench_inproc messages SECONDS [off]
//                          what wakes the UI thread while idle: the messages it receives,
//                          by message and window class ("off": settings with timing off)
// Every mode also prints the process's memory after each step of the set-up.
// Prints "RESULT <key> <value>" lines for scripts/bench.sh. Rewrites the kid settings file
// of the prefix and leaves the typical one behind.
#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "desktop_frame.h"
#include "md5.h"
#include "kid_settings_values.h"
#include "bench_support.h"

namespace {

using bench::BigSettings;
using bench::kTypicalSettings;
using bench::Median;
using bench::NowMs;
using bench::PrintResult;

class BenchFrame : public a::DesktopFrame {
public:
    DuiLib::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }
};

// The least any fresh read of the settings must cost: the whole file into memory.
size_t ReadWholeFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD size = GetFileSize(file, nullptr);
    std::vector<char> buffer(size + 1);
    DWORD got = 0;
    ReadFile(file, buffer.data(), size, &got, nullptr);
    CloseHandle(file);
    return got;
}

const char kTimingOffSettings[] =
    R"({"mdPwd":"5f4dcc3b5aa765d61d8327deb882cf99","timeEnabled":false,"timeUse":30,"timeRest":10})";

void Pump(DWORD ms) {
    double end = NowMs() + ms;
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (ms) Sleep(1);
    } while (NowMs() < end);
}

long long RegionPixels(HRGN rgn) {
    DWORD size = GetRegionData(rgn, 0, nullptr);
    if (!size) return 0;
    std::vector<char> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (!GetRegionData(rgn, size, data)) return 0;
    const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
    long long pixels = 0;
    for (DWORD i = 0; i < data->rdh.nCount; ++i)
        pixels += (long long)(rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
    return pixels;
}

long long UpdatePixels(HWND hwnd) {
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    long long pixels = GetUpdateRgn(hwnd, rgn, FALSE) > NULLREGION ? RegionPixels(rgn) : 0;
    DeleteObject(rgn);
    return pixels;
}

long long RectPixels(const RECT& rc) {
    return (long long)std::max(0L, rc.right - rc.left) * std::max(0L, rc.bottom - rc.top);
}

int Repaint(BenchFrame* frame, HWND hwnd, int ticks) {
    DuiLib::CControlUI* label = frame->Find(L"lblUseTimer");
    if (!label || frame->UseSecondsLeft() <= 0) {
        fprintf(stderr, "no use countdown running\n");
        return 1;
    }
    std::vector<double> pixels, tickMs, paintMs;
    for (int i = 0; i < ticks; ++i) {
        UpdateWindow(hwnd);  // nothing left to paint before the tick
        long long before = UpdatePixels(hwnd);
        const double start = NowMs();
        SendMessageW(hwnd, WM_TIMER, a::kUseTimerId, 0);
        const double ticked = NowMs();
        long long after = UpdatePixels(hwnd);
        const double painting = NowMs();
        UpdateWindow(hwnd);
        const double painted = NowMs();
        printf("tick %d: %lld px invalid before, %lld px after; tick %.3f ms, paint %.3f ms\n", i,
               before, after, ticked - start, painted - painting);
        pixels.push_back(double(after));
        tickMs.push_back(ticked - start);
        paintMs.push_back(painted - painting);
    }
    PrintResult("repaint.tick_ms", Median(tickMs));
    PrintResult("repaint.paint_ms", Median(paintMs));
    UpdateWindow(hwnd);
    RECT labelRect = label->GetPos();
    PrintResult("repaint.pixels", Median(pixels));
    PrintResult("repaint.label_pixels", double(RectPixels(labelRect)));
    PrintResult("repaint.screen_pixels",
                double(GetSystemMetrics(SM_CXSCREEN)) * GetSystemMetrics(SM_CYSCREEN));
    printf("label rectangle %ld,%ld-%ld,%ld\n", labelRect.left, labelRect.top, labelRect.right,
           labelRect.bottom);
    return 0;
}

struct CheckTimes {
    double checkMs = 0;
    double floorMs = 0;
    bool verdict = true;
};

CheckTimes TimeChecks(BenchFrame* frame, int runs) {
    DuiLib::CControlUI* box = frame->Find(L"ebPwd");
    DuiLib::CControlUI* ok = frame->Find(L"btnOk");
    DuiLib::CControlUI* message = frame->Find(L"lblError");
    std::wstring path = a::KidSettingsPath();
    std::vector<double> check, floor;
    CheckTimes t;
    for (int i = 0; i < runs; ++i) {
        box->SetText(L"not-the-password");
        message->SetText(L"");
        Pump(0);
        double start = NowMs();
        ReadWholeFile(path);
        floor.push_back(NowMs() - start);

        start = NowMs();
        ok->Activate();
        // The verdict is the message in "lblError"; wait for it if the click is delivered late.
        while (message->GetText().IsEmpty() && NowMs() - start < 30000) Pump(0);
        check.push_back(NowMs() - start);
        if (message->GetText().IsEmpty()) t.verdict = false;
    }
    t.checkMs = Median(check);
    t.floorMs = Median(floor);
    return t;
}

// Where the time of one wrong-password check goes, with the typical file: its steps in
// the order the check takes them, each timed in place from the state a timed check starts in.
void PasswordBreakdown(BenchFrame* frame) {
    DuiLib::CControlUI* box = frame->Find(L"ebPwd");
    DuiLib::CControlUI* message = frame->Find(L"lblError");
    const char* const kParts[] = {"typed", "load", "digest", "focus", "message"};
    std::vector<double> times[5];
    for (int i = 0; i < 51; ++i) {
        box->SetText(L"not-the-password");
        message->SetText(L"");
        Pump(0);
        double at[6];
        at[0] = NowMs();
        DuiLib::CStdString typed = box->GetText();
        typed.Trim();
        at[1] = NowMs();
        frame->LoadKidSettings(a::SettingsScope::Password);
        at[2] = NowMs();
        a::PasswordDigest(typed.GetData());
        at[3] = NowMs();
        box->SetFocus();
        at[4] = NowMs();
        message->SetText(L"Password error!");
        at[5] = NowMs();
        for (int k = 0; k < 5; ++k) times[k].push_back(at[k + 1] - at[k]);
    }
    for (int k = 0; k < 5; ++k)
        PrintResult(std::string("password.part.") + kParts[k] + "_ms", Median(times[k]));
    UpdateWindow(frame->GetHWND());
}

int Password(BenchFrame* frame) {
    struct Case { const char* key; size_t bytes; int runs; };
    const Case cases[] = {{"typical", 0, 51}, {"1mb", 1 << 20, 11}, {"10mb", 10 << 20, 5}};
    double ms1 = 0, ms10 = 0, mb1 = 0, mb10 = 0;
    int status = 0;
    for (const Case& c : cases) {
        std::string text = c.bytes ? BigSettings(c.bytes) : std::string(kTypicalSettings);
        if (!bench::WriteSettingsFile(a::KidSettingsPath(), text)) {
            fprintf(stderr, "cannot write the settings file\n");
            return 1;
        }
        CheckTimes t = TimeChecks(frame, c.runs);
        if (!t.verdict) {
            fprintf(stderr, "%s: no verdict shown\n", c.key);
            status = 1;
        }
        double mb = double(text.size()) / (1 << 20);
        std::string k = std::string("password.") + c.key;
        PrintResult((k + ".ms").c_str(), t.checkMs);
        PrintResult((k + ".floor_ms").c_str(), t.floorMs);
        PrintResult((k + ".bytes").c_str(), double(text.size()));
        if (c.bytes == (1u << 20)) { ms1 = t.checkMs; mb1 = mb; }
        if (c.bytes == (10u << 20)) { ms10 = t.checkMs; mb10 = mb; }
        if (!c.bytes) PasswordBreakdown(frame);
    }
    if (mb10 > mb1) PrintResult("password.ms_per_mb", (ms10 - ms1) / (mb10 - mb1));
    bench::WriteSettingsFile(a::KidSettingsPath(), kTypicalSettings);
    return status;
}

}  // namespace

// Peak and current working set of this process after a step of the set-up.
void PrintMemory(const char* step) {
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) return;
    printf("RESULT inproc.memory.%s.peak_ws_kb %.0f\nRESULT inproc.memory.%s.ws_kb %.0f\n", step,
           pmc.PeakWorkingSetSize / 1024.0, step, pmc.WorkingSetSize / 1024.0);
}

// Receives the UI thread's messages for a while, as the library's loop would, and counts
// them by message and window class.
int Messages(double seconds, bool timingOff) {
    // Timer messages are told apart by their id: Wine's system timers (WM_SYSTIMER 0x0118)
    // blink carets (id 0xffff) and poll the mouse for TrackMouseEvent (id 0xfffa).
    std::map<std::tuple<UINT, WPARAM, std::wstring>, int> counts;
    int waits = 0;
    double end = NowMs() + seconds * 1000;
    for (;;) {
        double left = end - NowMs();
        if (left <= 0) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left), QS_ALLINPUT);
        ++waits;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            wchar_t cls[64] = L"(thread)";
            if (msg.hwnd) GetClassNameW(msg.hwnd, cls, 64);
            const bool timer = msg.message == WM_TIMER || msg.message == 0x0118;
            ++counts[{msg.message, timer ? msg.wParam : 0, cls}];
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    const char* key = timingOff ? "still" : "counting";
    int total = 0;
    for (const auto& [what, n] : counts) {
        printf("message 0x%04x id 0x%x to %ls: %d in %.0f s\n", std::get<0>(what),
               unsigned(std::get<1>(what)), std::get<2>(what).c_str(), n, seconds);
        total += n;
    }
    printf("RESULT messages.%s.per_s %.2f\n", key, total / seconds);
    printf("RESULT messages.%s.wakeups_per_s %.2f\n", key, waits / seconds);
    // The most frequent kind, for the table.
    auto top = std::max_element(counts.begin(), counts.end(),
                                [](const auto& x, const auto& y) { return x.second < y.second; });
    if (top != counts.end())
        printf("TOP messages.%s 0x%04x(id:0x%x) %ls %.2f\n", key, std::get<0>(top->first),
               unsigned(std::get<1>(top->first)), std::get<2>(top->first).c_str(),
               top->second / seconds);
    return 0;
}

int wmain(int argc, wchar_t** argv) {
    
    std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode != L"repaint" && mode != L"password" && mode != L"messages") {
        fprintf(stderr, "usage: bench_inproc repaint|password|messages SECONDS [off]\n");
        return 2;
    }
    const bool timingOff = argc > 3 && std::wstring(argv[3]) == L"off";
    // The countdown must run for the repaint; the password check starts from the same file.
    bench::WriteSettingsFile(a::KidSettingsPath(), timingOff ? kTimingOffSettings : kTypicalSettings);
    PrintMemory("start");

    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    DuiLib::CPaintManagerUI::SetResourcePath(
        (DuiLib::CPaintManagerUI::GetInstancePath() + L"skin").GetData());
    auto* frame = new BenchFrame();
    HWND hwnd = frame->CreateWnd(nullptr, a::kWindowTitle, L"kid_float", 4);
    if (!hwnd) {
        fprintf(stderr, "cannot create the frame\n");
        return 1;
    }
    PrintMemory("created");
    Pump(300);
    UpdateWindow(hwnd);
    PrintMemory("painted");

    int status = mode == L"repaint"    ? Repaint(frame, hwnd, 15)
                 : mode == L"password" ? Password(frame)
                                       : Messages(argc > 2 ? _wtof(argv[2]) : 10, timingOff);
    if (timingOff) bench::WriteSettingsFile(a::KidSettingsPath(), kTypicalSettings);

    // The desktop refuses a close it did not ask for itself; destroying the window runs
    // the same teardown. The library deletes the frame after its final message.
    DestroyWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return status;
}
