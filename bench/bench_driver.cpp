// Windows side of the benchmarks: start-up time and memory of a program against the
// floor program, start-up to the picture fully drawn on the screen, memory of the guardian
// in guard mode, the kid settings file, closing a window. Prints "RESULT <key> <value>"
// lines that scripts/bench.sh puts into its table.
//   bench_driver startup RUNS FLOOR_CMD FLOOR_TITLE SUBJECT_CMD SUBJECT_TITLE [GROUP]
//   bench_driver drawn RUNS FLOOR_CMD FLOOR_TITLE SUBJECT_CMD SUBJECT_TITLE [GROUP]
//   bench_driver guard RUNS FLOOR_CMD FLOOR_TITLE GUARD_CMD
//   bench_driver comeback RUNS TAMSEL_CMD   (TAMSEL_CMD with --start=true)
//   bench_driver settings typical|off|rest|none   (rest: no use time, a rest of 30 minutes)
//   bench_driver close TITLE
#include <windows.h>
#include <psapi.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

LARGE_INTEGER g_freq;
double MsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart - start.QuadPart) * 1000.0 / double(g_freq.QuadPart);
}

class Handle {
public:
    explicit Handle(HANDLE h = nullptr) : m_h(h) {}
    ~Handle() {
        if (m_h && m_h != INVALID_HANDLE_VALUE) CloseHandle(m_h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return m_h; }
private:
    HANDLE m_h;
};

bool CoversScreen(HWND hwnd) {
    RECT rc;
    if (!GetWindowRect(hwnd, &rc)) return false;
    int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int cx = GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return rc.left <= x && rc.top <= y && rc.right >= x + cx && rc.bottom >= y + cy;
}

bool HasTitle(HWND hwnd, const std::wstring& title) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return title == text;
}

bool IsTarget(HWND hwnd, const std::wstring& title) {
    return hwnd && IsWindowVisible(hwnd) && HasTitle(hwnd, title) && CoversScreen(hwnd);
}

// State of the run in progress, read by the WinEvent callback.
std::wstring g_title;
LARGE_INTEGER g_start;
double g_hookMs = -1;
HWND g_hookHwnd = nullptr;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD, HWND hwnd, LONG idObject, LONG idChild, DWORD,
                         DWORD) {
    if (g_hookMs >= 0 || idObject != OBJID_WINDOW || idChild != CHILDID_SELF) return;
    if (IsTarget(hwnd, g_title)) {
        g_hookMs = MsSince(g_start);
        g_hookHwnd = hwnd;
    }
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

struct Memory {
    double peakWsKb = 0;   // PeakWorkingSetSize
    double privateKb = 0;  // PrivateUsage (Wine leaves it 0 for other processes)
    double hwmKb = 0;      // Linux VmHWM of the Wine process
    double anonKb = 0;     // Linux RssAnon: its private resident memory
};

std::string ReadSmallFile(const std::wstring& path) {
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) return {};
    std::string text;
    char buffer[16384];
    DWORD got = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    return text;
}

// "WINEPREFIX=..." of a Linux process's environment, with the zero that ends it.
std::string WinePrefixEntry(const std::string& env) {
    size_t at = env.find("WINEPREFIX=");
    while (at != std::string::npos && at > 0 && env[at - 1] != '\0')
        at = env.find("WINEPREFIX=", at + 1);
    if (at == std::string::npos) return {};
    size_t end = env.find('\0', at);
    return env.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
}

// "Name:\t  123 kB" from a /proc status text, in kB.
double StatusKb(const std::string& status, const char* name) {
    size_t at = status.find(std::string("\n") + name + ":");
    return at == std::string::npos ? 0 : atof(status.c_str() + at + strlen(name) + 2);
}

// Under Wine the Windows process is a Linux process named after its executable (at most
// 15 characters); the /proc of the host is visible on drive Z:. Other Wine prefixes on
// the machine may run programs of the same name: only ours count.
std::wstring LinuxStatusOf(const std::wstring& imageName) {
    std::string comm(imageName.begin(), imageName.end());
    comm = comm.substr(0, 15) + "\n";
    char ownPrefix[MAX_PATH] = {};
    GetEnvironmentVariableA("WINEPREFIX", ownPrefix, MAX_PATH);
    const std::string prefix = std::string("WINEPREFIX=") + ownPrefix + '\0';
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(L"Z:\\proc\\*", &fd);
    if (find == INVALID_HANDLE_VALUE) return {};
    std::wstring found;
    do {
        if (fd.cFileName[0] < L'0' || fd.cFileName[0] > L'9') continue;
        std::wstring dir = std::wstring(L"Z:\\proc\\") + fd.cFileName;
        if (ReadSmallFile(dir + L"\\comm") != comm) continue;
        if (WinePrefixEntry(ReadSmallFile(dir + L"\\environ")) != prefix) continue;
        std::string status = ReadSmallFile(dir + L"\\status");
        if (status.find("\nState:\tZ") != std::string::npos) continue;  // ended, not reaped
        found = dir + L"\\status";
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    return found;
}

Memory ReadMemory(HANDLE process, const std::wstring& imageName) {
    PROCESS_MEMORY_COUNTERS_EX pmc = {};
    pmc.cb = sizeof pmc;
    Memory m;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc)) {
        m.peakWsKb = pmc.PeakWorkingSetSize / 1024.0;
        m.privateKb = pmc.PrivateUsage / 1024.0;
    }
    std::wstring statusPath = LinuxStatusOf(imageName);
    if (!statusPath.empty()) {
        std::string status = "\n" + ReadSmallFile(statusPath);
        m.hwmKb = StatusKb(status, "VmHWM");
        m.anonKb = StatusKb(status, "RssAnon");
    }
    return m;
}

// File name of the executable at the start of a command line.
std::wstring ImageNameOf(const std::wstring& cmd) {
    std::wstring exe = cmd;
    if (!exe.empty() && exe[0] == L'"') {
        exe = exe.substr(1, exe.find(L'"', 1) - 1);
    } else {
        size_t dot = exe.find(L".exe");
        if (dot != std::wstring::npos) exe = exe.substr(0, dot + 4);
    }
    size_t slash = exe.find_last_of(L"\\/");
    return slash == std::wstring::npos ? exe : exe.substr(slash + 1);
}

bool StartProcess(const std::wstring& cmd, PROCESS_INFORMATION& pi) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    std::vector<wchar_t> line(cmd.begin(), cmd.end());
    line.push_back(0);
    return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &si, &pi) != 0;
}

// WM_CLOSE ends the floor program; the kid desktop refuses it and ends as at log-off.
void AskToEnd(HWND hwnd) {
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    PostMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
}

// Ends whatever window of that title is still there from an earlier run.
void CloseWindowByTitle(const std::wstring& title, DWORD timeoutMs) {
    HWND hwnd = FindWindowW(nullptr, title.c_str());
    if (!hwnd) return;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    Handle process(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid));
    AskToEnd(hwnd);
    if (process.Get() && WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0)
        TerminateProcess(process.Get(), 1);
}

struct StartRun {
    bool ok = false;
    double visibleMs = 0;   // process start to visible full-screen window
    double readyMs = 0;     // ... to the first message answered by its thread
    double drawnMs = 0;     // ... to its picture fully on the screen (drawn runs)
    Memory memory;
    bool byHook = false;
};

// What a run does once the window is visible, instead of reading the memory: it fills in
// the rest of the run and returns whether the run counts.
using OnVisible = std::function<bool(HWND hwnd, HANDLE process, StartRun& run)>;

// One start: time to the visible full-screen window, then memory once it settled (or what
// `onVisible` does), then ask it to end and wait for the exit.
StartRun RunStart(const std::wstring& cmd, const std::wstring& title, const OnVisible& onVisible = nullptr) {
    StartRun r;
    CloseWindowByTitle(title, 10000);
    g_title = title;
    g_hookMs = -1;
    g_hookHwnd = nullptr;
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_LOCATIONCHANGE, nullptr,
                                         OnWinEvent, 0, 0,
                                         WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    PROCESS_INFORMATION pi = {};
    QueryPerformanceCounter(&g_start);
    if (!StartProcess(cmd, pi)) {
        if (hook) UnhookWinEvent(hook);
        fwprintf(stderr, L"cannot start %ls (%lu)\n", cmd.c_str(), GetLastError());
        return r;
    }
    Handle process(pi.hProcess);
    Handle thread(pi.hThread);

    HWND hwnd = nullptr;
    double pollMs = -1;
    LARGE_INTEGER deadline;
    QueryPerformanceCounter(&deadline);
    while (MsSince(deadline) < 30000) {
        DWORD w = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 1, QS_ALLINPUT);
        if (w == WAIT_OBJECT_0) break;  // ended before showing a window
        PumpMessages();
        if (g_hookMs >= 0) break;
        HWND found = FindWindowW(nullptr, title.c_str());
        if (IsTarget(found, title)) {
            pollMs = MsSince(g_start);
            hwnd = found;
            break;
        }
    }
    if (hook) UnhookWinEvent(hook);
    if (g_hookMs >= 0) {
        r.visibleMs = g_hookMs;
        hwnd = g_hookHwnd;
        r.byHook = true;
    } else {
        r.visibleMs = pollMs;
    }
    if (hwnd && onVisible) {
        r.ok = onVisible(hwnd, pi.hProcess, r);
        AskToEnd(hwnd);
    } else if (hwnd) {
        DWORD_PTR ignored;
        SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
        r.readyMs = MsSince(g_start);
        // Settled once the peak stops growing (a first paint of a large screen may take
        // longer than the half second that follows).
        Sleep(500);
        r.memory = ReadMemory(pi.hProcess, ImageNameOf(cmd));
        for (int i = 0; i < 40; ++i) {
            Sleep(250);
            const Memory next = ReadMemory(pi.hProcess, ImageNameOf(cmd));
            const bool settled = next.peakWsKb == r.memory.peakWsKb;
            r.memory = next;
            if (settled) break;
        }
        r.ok = true;
        AskToEnd(hwnd);
    }
    if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) {
        fwprintf(stderr, L"%ls did not end when asked; terminated\n", title.c_str());
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    return r;
}

void PrintResult(const char* key, double value) { printf("RESULT %s %.3f\n", key, value); }

int CmdStartup(int runs, const std::wstring& floorCmd, const std::wstring& floorTitle,
               const std::wstring& subjectCmd, const std::wstring& subjectTitle,
               const std::string& group) {
    struct Series { std::vector<double> visible, ready, peak, priv, hwm, anon; int hook = 0; };
    Series floor, subject;
    auto add = [](Series& s, const StartRun& r) {
        if (!r.ok) return;
        s.visible.push_back(r.visibleMs);
        s.ready.push_back(r.readyMs);
        s.peak.push_back(r.memory.peakWsKb);
        s.priv.push_back(r.memory.privateKb);
        s.hwm.push_back(r.memory.hwmKb);
        s.anon.push_back(r.memory.anonKb);
        s.hook += r.byHook;
    };
    // One untimed start of each first: file cache and Wine's own first-use costs.
    RunStart(floorCmd, floorTitle);
    RunStart(subjectCmd, subjectTitle);
    for (int i = 0; i < runs; ++i) {
        StartRun f = RunStart(floorCmd, floorTitle);
        StartRun s = RunStart(subjectCmd, subjectTitle);
        printf("run %d floor %.1f/%.1f ms %.0f/%.0f KB  subject %.1f/%.1f ms %.0f/%.0f KB\n", i,
               f.visibleMs, f.readyMs, f.memory.peakWsKb, f.memory.anonKb, s.visibleMs,
               s.readyMs, s.memory.peakWsKb, s.memory.anonKb);
        fflush(stdout);
        add(floor, f);
        add(subject, s);
    }
    // Keys "startup.*" and "memory.*", or "<group>.startup.*" ... for other subjects.
    auto PrintResult = [&group](const char* key, double value) {
        ::PrintResult(((group.empty() ? "" : group + ".") + key).c_str(), value);
    };
    // The screen the runs saw, for the table's labels.
    HDC screen = GetDC(nullptr);
    PrintResult("screen.width", GetSystemMetrics(SM_CXVIRTUALSCREEN));
    PrintResult("screen.height", GetSystemMetrics(SM_CYVIRTUALSCREEN));
    PrintResult("screen.dpi", GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    PrintResult("startup.runs", runs);
    PrintResult("startup.floor.ok", floor.visible.size());
    PrintResult("startup.subject.ok", subject.visible.size());
    PrintResult("startup.floor.by_hook", floor.hook);
    PrintResult("startup.subject.by_hook", subject.hook);
    PrintResult("startup.floor.visible_ms", Median(floor.visible));
    PrintResult("startup.subject.visible_ms", Median(subject.visible));
    PrintResult("startup.floor.ready_ms", Median(floor.ready));
    PrintResult("startup.subject.ready_ms", Median(subject.ready));
    PrintResult("memory.floor.peak_ws_kb", Median(floor.peak));
    PrintResult("memory.subject.peak_ws_kb", Median(subject.peak));
    PrintResult("memory.floor.private_kb", Median(floor.priv));
    PrintResult("memory.subject.private_kb", Median(subject.priv));
    PrintResult("memory.floor.vmhwm_kb", Median(floor.hwm));
    PrintResult("memory.subject.vmhwm_kb", Median(subject.hwm));
    PrintResult("memory.floor.rssanon_kb", Median(floor.anon));
    PrintResult("memory.subject.rssanon_kb", Median(subject.anon));
    return subject.visible.empty() ? 1 : 0;
}

// --- Start-up to the picture fully drawn ---------------------------------------------------
// Observed from outside, as a person sees it: the screen's pixels at a grid of points (and
// along the bottom row, which a paint from the top down reaches last) equal what the
// program's finished picture shows there. The finished picture is learnt from an untimed
// start, once the screen has stopped changing; points that still change (a ticking
// countdown, a caret) or that show what was there before the window (the empty root, a
// white erase) tell nothing and are left out.
struct Probe {
    std::vector<POINT> points;
    std::vector<COLORREF> colours;  // of the finished picture
    size_t next = 0;                // the point that differed last: looked at first
};

std::vector<POINT> ProbePoints() {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    std::vector<POINT> points;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) points.push_back(POINT{w * (2 * i + 1) / 10, h * (2 * j + 1) / 10});
        points.push_back(POINT{w * (2 * i + 1) / 10, h - 2});
    }
    points.push_back(POINT{w - 2, h - 2});
    return points;
}

std::vector<COLORREF> ReadScreen(const std::vector<POINT>& points) {
    std::vector<COLORREF> colours;
    HDC screen = GetDC(nullptr);
    for (const POINT& p : points) colours.push_back(GetPixel(screen, p.x, p.y));
    ReleaseDC(nullptr, screen);
    return colours;
}

bool ShowsPicture(Probe& probe) {
    HDC screen = GetDC(nullptr);
    const size_t n = probe.points.size();
    bool all = true;
    for (size_t k = 0; k < n && all; ++k) {
        const size_t i = (probe.next + k) % n;
        if (GetPixel(screen, probe.points[i].x, probe.points[i].y) != probe.colours[i]) {
            probe.next = i;
            all = false;
        }
    }
    ReleaseDC(nullptr, screen);
    return all;
}

// Waits (at most 20 s) until the points read the same ten times in a row, 50 ms apart.
std::vector<COLORREF> SettledScreen(const std::vector<POINT>& points) {
    std::vector<COLORREF> last = ReadScreen(points);
    for (int same = 0, i = 0; same < 10 && i < 400; ++i) {
        Sleep(50);
        std::vector<COLORREF> now = ReadScreen(points);
        same = now == last ? same + 1 : 0;
        last = now;
    }
    return last;
}

// An untimed start that learns the program's finished picture.
Probe LearnPicture(const std::wstring& cmd, const std::wstring& title) {
    Probe probe;
    CloseWindowByTitle(title, 10000);
    const std::vector<POINT> points = ProbePoints();
    const std::vector<COLORREF> before = ReadScreen(points);
    RunStart(cmd, title, [&](HWND, HANDLE, StartRun&) {
        const std::vector<COLORREF> first = SettledScreen(points);
        Sleep(1500);
        const std::vector<COLORREF> second = SettledScreen(points);
        for (size_t i = 0; i < points.size(); ++i) {
            if (first[i] != second[i] || first[i] == before[i] || first[i] == RGB(255, 255, 255)) continue;
            probe.points.push_back(points[i]);
            probe.colours.push_back(first[i]);
        }
        return true;
    });
    printf("%ls: %zu of %zu points tell its picture\n", title.c_str(), probe.points.size(), points.size());
    return probe;
}

double g_answeredMs = -1;
void CALLBACK OnAnswered(HWND, UINT, ULONG_PTR, LRESULT) { g_answeredMs = MsSince(g_start); }

// A timed start: visible, then fully drawn; the first message answered is noted on the way.
StartRun RunDrawn(const std::wstring& cmd, const std::wstring& title, Probe& probe) {
    return RunStart(cmd, title, [&](HWND hwnd, HANDLE process, StartRun& r) {
        g_answeredMs = -1;
        SendMessageCallbackW(hwnd, WM_NULL, 0, 0, OnAnswered, 0);
        LARGE_INTEGER since;
        QueryPerformanceCounter(&since);
        bool drawn = false;
        while (!(drawn = ShowsPicture(probe)) && MsSince(since) < 30000) {
            if (MsgWaitForMultipleObjects(1, &process, FALSE, 1, QS_ALLINPUT) == WAIT_OBJECT_0) return false;
            PumpMessages();
        }
        if (!drawn) return false;
        r.drawnMs = MsSince(g_start);
        while (g_answeredMs < 0 && MsSince(since) < 40000) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            PumpMessages();
        }
        r.readyMs = g_answeredMs;
        return true;
    });
}

// Median, the least and the most of a series, and its middle half.
void PrintSpread(const std::string& key, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    PrintResult((key + "_ms").c_str(), Median(v));
    PrintResult((key + "_min_ms").c_str(), n ? v.front() : 0);
    PrintResult((key + "_max_ms").c_str(), n ? v.back() : 0);
    PrintResult((key + "_q1_ms").c_str(), n ? v[n / 4] : 0);
    PrintResult((key + "_q3_ms").c_str(), n ? v[(3 * n) / 4] : 0);
}

int CmdDrawn(int runs, const std::wstring& floorCmd, const std::wstring& floorTitle,
             const std::wstring& subjectCmd, const std::wstring& subjectTitle, const std::string& group) {
    Probe floorProbe = LearnPicture(floorCmd, floorTitle);
    Probe subjectProbe = LearnPicture(subjectCmd, subjectTitle);
    if (floorProbe.points.empty() || subjectProbe.points.empty()) {
        fprintf(stderr, "no point tells a finished picture\n");
        return 1;
    }
    struct Series { std::vector<double> visible, drawn, ready; };
    Series floor, subject;
    auto add = [](Series& s, const StartRun& r) {
        if (!r.ok) return;
        s.visible.push_back(r.visibleMs);
        s.drawn.push_back(r.drawnMs);
        s.ready.push_back(r.readyMs);
    };
    for (int i = 0; i < runs; ++i) {
        StartRun f = RunDrawn(floorCmd, floorTitle, floorProbe);
        StartRun s = RunDrawn(subjectCmd, subjectTitle, subjectProbe);
        printf("run %d floor %.1f/%.1f/%.1f ms  subject %.1f/%.1f/%.1f ms (visible/answered/drawn)\n", i,
               f.visibleMs, f.readyMs, f.drawnMs, s.visibleMs, s.readyMs, s.drawnMs);
        fflush(stdout);
        add(floor, f);
        add(subject, s);
    }
    const std::string prefix = (group.empty() ? "" : group + ".") + "drawn.";
    PrintResult((prefix + "floor.ok").c_str(), floor.drawn.size());
    PrintResult((prefix + "subject.ok").c_str(), subject.drawn.size());
    PrintResult((prefix + "floor.points").c_str(), floorProbe.points.size());
    PrintResult((prefix + "subject.points").c_str(), subjectProbe.points.size());
    for (auto* side : {&floor, &subject}) {
        const std::string who = prefix + (side == &floor ? "floor." : "subject.");
        PrintSpread(who + "drawn", side->drawn);
        PrintSpread(who + "visible", side->visible);
        PrintResult((who + "ready_ms").c_str(), Median(side->ready));
    }
    return subject.drawn.empty() || floor.drawn.empty() ? 1 : 0;
}

// The guardian has no window: it is settled once it waits for input.
int CmdGuard(int runs, const std::wstring& floorCmd, const std::wstring& floorTitle,
             const std::wstring& guardCmd) {
    std::vector<double> peak, priv, idle, hwm, anon;
    std::vector<double> floorPeak, floorAnon;
    for (int i = 0; i < runs; ++i) {
        StartRun f = RunStart(floorCmd, floorTitle);
        if (f.ok) {
            floorPeak.push_back(f.memory.peakWsKb);
            floorAnon.push_back(f.memory.anonKb);
        }
        PROCESS_INFORMATION pi = {};
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        if (!StartProcess(guardCmd, pi)) {
            fwprintf(stderr, L"cannot start %ls (%lu)\n", guardCmd.c_str(), GetLastError());
            return 1;
        }
        Handle process(pi.hProcess);
        Handle thread(pi.hThread);
        DWORD w = WaitForInputIdle(pi.hProcess, 10000);
        double idleMs = MsSince(start);
        Sleep(500);
        DWORD code = 0;
        if (w != 0 || !GetExitCodeProcess(pi.hProcess, &code) || code != STILL_ACTIVE) {
            fwprintf(stderr, L"guardian not in guard mode (wait %lu, exit code %lu)\n", w, code);
        } else {
            Memory m = ReadMemory(pi.hProcess, ImageNameOf(guardCmd));
            peak.push_back(m.peakWsKb);
            priv.push_back(m.privateKb);
            idle.push_back(idleMs);
            hwm.push_back(m.hwmKb);
            anon.push_back(m.anonKb);
            printf("run %d guard %.1f ms %.0f/%.0f KB, VmHWM %.0f KB, RssAnon %.0f KB\n", i,
                   idleMs, m.peakWsKb, m.privateKb, m.hwmKb, m.anonKb);
            fflush(stdout);
        }
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 10000);
    }
    PrintResult("memory.guardfloor.peak_ws_kb", Median(floorPeak));
    PrintResult("memory.guardfloor.rssanon_kb", Median(floorAnon));
    PrintResult("guard.ok", peak.size());
    PrintResult("guard.idle_ms", Median(idle));
    PrintResult("memory.guard.peak_ws_kb", Median(peak));
    PrintResult("memory.guard.private_kb", Median(priv));
    PrintResult("memory.guard.vmhwm_kb", Median(hwm));
    PrintResult("memory.guard.rssanon_kb", Median(anon));
    return peak.empty() ? 1 : 0;
}

// The process that owns the window of that title, or 0.
DWORD WindowProcess(const std::wstring& title) {
    HWND hwnd = FindWindowW(nullptr, title.c_str());
    DWORD pid = 0;
    if (hwnd && IsWindowVisible(hwnd)) GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

bool GuardModeRuns() {
    Handle marker(OpenMutexW(SYNCHRONIZE, FALSE, L"ZelvoWarvel"));
    return marker.Get() != nullptr;
}

// Ends a process as Task Manager's "End task" does; false when it could not.
bool EndFromOutside(DWORD pid) {
    Handle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    return process.Get() && TerminateProcess(process.Get(), 1);
}

// Milliseconds from now until `back` holds (checked every millisecond: the bench measures,
// the programs themselves never poll), or -1 after 30 s.
double MsUntil(const std::function<bool()>& back) {
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    while (!back()) {
        if (MsSince(start) > 30000) return -1;
        Sleep(1);
    }
    return MsSince(start);
}

// The kid desktop with its guardian: each run ends one of the two from outside and times
// how long the other takes to bring it back (the desktop: its full-screen window shown
// again; the guardian: a new one in guard mode, its mutex held), alternating.
int CmdComeBack(int runs, const std::wstring& tamselCmd) {
    const std::wstring title = L"Zelvo/TamselDesktop";
    CloseWindowByTitle(title, 10000);
    PROCESS_INFORMATION pi = {};
    if (!StartProcess(tamselCmd, pi)) {
        fwprintf(stderr, L"cannot start %ls (%lu)\n", tamselCmd.c_str(), GetLastError());
        return 1;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (MsUntil([&] { return WindowProcess(title) && GuardModeRuns(); }) < 0) {
        fwprintf(stderr, L"no desktop with a guardian\n");
        return 1;
    }
    std::vector<double> desktop, guardian;
    // Each program runs longer than the few seconds after which an end no longer counts as
    // a failed start (three of those in a row, and it is not brought back).
    const DWORD settleMs = 6000;
    for (int i = 0; i < runs; ++i) {
        Sleep(settleMs);
        const DWORD ended = WindowProcess(title);
        if (!ended || !EndFromOutside(ended)) break;
        const double desktopMs = MsUntil([&] {
            HWND hwnd = FindWindowW(nullptr, title.c_str());
            const DWORD pid = WindowProcess(title);
            return pid && pid != ended && IsTarget(hwnd, title);
        });
        if (desktopMs >= 0) desktop.push_back(desktopMs);
        Sleep(settleMs);
        // The guardian: the image whose mutex is held, found by its process list entry.
        bool killed = false;
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32W entry = {};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
            if (wcscmp(entry.szExeFile, L"Warvel.exe") == 0) killed = EndFromOutside(entry.th32ProcessID) || killed;
        CloseHandle(snapshot);
        if (!killed) break;
        // Gone first (the mutex goes with the process), then held again by the new one.
        const double goneMs = MsUntil([] { return !GuardModeRuns(); });
        const double backMs = goneMs >= 0 ? MsUntil(GuardModeRuns) : -1;
        const double guardianMs = backMs >= 0 ? goneMs + backMs : -1;
        if (guardianMs >= 0) guardian.push_back(guardianMs);
        printf("run %d desktop back %.1f ms, guardian back %.1f ms\n", i, desktopMs, guardianMs);
        fflush(stdout);
    }
    // A log-off ends both the ordinary way.
    if (HWND hwnd = FindWindowW(nullptr, title.c_str())) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000, &ignored);
        SendMessageTimeoutW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000, &ignored);
    }
    PrintResult("comeback.desktop.ok", desktop.size());
    PrintResult("comeback.guardian.ok", guardian.size());
    PrintResult("comeback.desktop_ms", Median(desktop));
    PrintResult("comeback.guardian_ms", Median(guardian));
    if (!desktop.empty()) {
        PrintResult("comeback.desktop_max_ms", *std::max_element(desktop.begin(), desktop.end()));
    }
    if (!guardian.empty()) {
        PrintResult("comeback.guardian_max_ms", *std::max_element(guardian.begin(), guardian.end()));
    }
    return desktop.empty() || guardian.empty() ? 1 : 0;
}

std::wstring SettingsPath() {
    wchar_t folder[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, folder, CSIDL_LOCAL_APPDATA, FALSE);
    return std::wstring(folder) + L"\\Zelvo\\User Data\\Kid Settings";
}

int CmdSettings(const std::wstring& kind) {
    std::wstring path = SettingsPath();
    if (kind == L"none") {
        DeleteFileW(path.c_str());
        return 0;
    }
    std::string text;
    if (kind == L"typical")
        text = R"({"mdPwd":"5f4dcc3b5aa765d61d8327deb882cf99","timeEnabled":true,"timeUse":30,"timeRest":10})";
    else if (kind == L"off")
        text = R"({"mdPwd":"5f4dcc3b5aa765d61d8327deb882cf99","timeEnabled":false,"timeUse":30,"timeRest":10})";
    else if (kind == L"rest")
        text = R"({"mdPwd":"5f4dcc3b5aa765d61d8327deb882cf99","timeEnabled":true,"timeUse":0,"timeRest":30})";
    else
        return 2;
    std::wstring folder = path.substr(0, path.rfind(L'\\'));
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    return WriteFile(file.Get(), text.data(), DWORD(text.size()), &written, nullptr) &&
                   written == text.size()
               ? 0
               : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    QueryPerformanceFrequency(&g_freq);
    std::wstring cmd = argc > 1 ? argv[1] : L"";
    if (cmd == L"startup" && (argc == 7 || argc == 8)) {
        std::wstring group = argc == 8 ? argv[7] : L"";
        return CmdStartup(_wtoi(argv[2]), argv[3], argv[4], argv[5], argv[6],
                          std::string(group.begin(), group.end()));
    }
    if (cmd == L"drawn" && (argc == 7 || argc == 8)) {
        std::wstring group = argc == 8 ? argv[7] : L"";
        return CmdDrawn(_wtoi(argv[2]), argv[3], argv[4], argv[5], argv[6], std::string(group.begin(), group.end()));
    }
    if (cmd == L"guard" && argc == 6) return CmdGuard(_wtoi(argv[2]), argv[3], argv[4], argv[5]);
    if (cmd == L"settings" && argc == 3) return CmdSettings(argv[2]);
    if (cmd == L"comeback" && argc == 4) return CmdComeBack(_wtoi(argv[2]), argv[3]);
    if (cmd == L"close" && argc == 3) {
        CloseWindowByTitle(argv[2], 10000);
        return 0;
    }
    fwprintf(stderr, L"usage: bench_driver startup|drawn|guard|comeback|settings|close ...\n");
    return 2;
}
