// When to look at the taskbars again while a program keeps them hidden. The shell makes and
// shows taskbars on its own time: a monitor plugged in gets one while the shell handles the
// same WM_DISPLAYCHANGE, and a restarted shell may show its taskbar seconds after it
// announced it. So a single hide when a broadcast arrives can come too early.
//
// The watch runs a pass
//   - at once when the system reports a taskbar window shown (EVENT_OBJECT_SHOW; Windows
//     delivers it across processes, Wine does not),
//   - every kSeriesPassMs for kSeriesMs after a taskbar window is made (EVENT_OBJECT_CREATE,
//     delivered by both) and after each broadcast the owner passes on (PassForAWhile),
//   - every kSteadyPassMs while the owner asks for it (PassSteadily).
// Idle, it costs nothing: no timer runs, and the system calls it only when some program
// makes or shows a window.
#pragma once

#include <windows.h>

#include <functional>

class TaskbarWatch {
public:
    static constexpr DWORD kSeriesMs = 10000;
    static constexpr UINT kSeriesPassMs = 250;
    static constexpr UINT kSteadyPassMs = 500;

    explicit TaskbarWatch(std::function<void()> pass);
    ~TaskbarWatch();
    TaskbarWatch(const TaskbarWatch&) = delete;
    TaskbarWatch& operator=(const TaskbarWatch&) = delete;

    // Hooks the window events; the passes run on `window`'s timer `timerId`, on the calling
    // thread, whose message loop delivers the events too. One watch per process.
    void Start(HWND window, UINT_PTR timerId);
    // Unhooked and no more passes: the program is giving the shell back.
    void Stop();

    // A pass now and a series of passes after it.
    void PassForAWhile();
    void PassSteadily(bool steadily);
    // True when `timerId` was the watch's timer (its pass has run).
    bool OnTimer(UINT_PTR timerId);

private:
    static void CALLBACK OnWinEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child,
                                    DWORD thread, DWORD time);
    void Pass();
    void Schedule();

    std::function<void()> m_pass;
    HWND m_window = nullptr;
    UINT_PTR m_timerId = 0;
    HWINEVENTHOOK m_createHook = nullptr;
    HWINEVENTHOOK m_showHook = nullptr;
    DWORD m_seriesEnd = 0;  // GetTickCount() at which the series ends
    bool m_inSeries = false;
    bool m_steadily = false;
    UINT m_interval = 0;    // of the running timer, 0 when none runs
};
