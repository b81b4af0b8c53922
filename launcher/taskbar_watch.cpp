#include "taskbar_watch.h"

#include "taskbars.h"

namespace {

// The hook procedure has no context of its own; the process has at most one watch.
TaskbarWatch* g_watch = nullptr;

HWINEVENTHOOK HookEvent(DWORD event, WINEVENTPROC proc) {
    return SetWinEventHook(event, event, nullptr, proc, 0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
}

}  // namespace

TaskbarWatch::TaskbarWatch(std::function<void()> pass) : m_pass(std::move(pass)) {}

TaskbarWatch::~TaskbarWatch() { Stop(); }

void TaskbarWatch::Start(HWND window, UINT_PTR timerId) {
    Stop();
    m_window = window;
    m_timerId = timerId;
    g_watch = this;
    // Without the hooks the broadcasts and the owner's passes still keep the taskbars hidden.
    m_createHook = HookEvent(EVENT_OBJECT_CREATE, OnWinEvent);
    m_showHook = HookEvent(EVENT_OBJECT_SHOW, OnWinEvent);
}

void TaskbarWatch::Stop() {
    if (m_createHook) UnhookWinEvent(m_createHook);
    if (m_showHook) UnhookWinEvent(m_showHook);
    m_createHook = m_showHook = nullptr;
    if (m_interval) KillTimer(m_window, m_timerId);
    m_interval = 0;
    m_inSeries = m_steadily = false;
    if (g_watch == this) g_watch = nullptr;
    m_window = nullptr;
}

void CALLBACK TaskbarWatch::OnWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                                       DWORD) {
    if (!g_watch || object != OBJID_WINDOW || child != CHILDID_SELF || !window || !IsTaskbarWindow(window)) return;
    // A taskbar made now is shown later: on its own, or with the monitor it belongs to.
    if (event == EVENT_OBJECT_CREATE)
        g_watch->PassForAWhile();
    else
        g_watch->Pass();
}

void TaskbarWatch::Pass() {
    if (m_window && m_pass) m_pass();
}

void TaskbarWatch::PassForAWhile() {
    if (!m_window) return;
    Pass();
    m_seriesEnd = GetTickCount() + kSeriesMs;
    m_inSeries = true;
    Schedule();
}

void TaskbarWatch::PassSteadily(bool steadily) {
    if (!m_window || steadily == m_steadily) return;
    m_steadily = steadily;
    if (steadily) Pass();
    Schedule();
}

bool TaskbarWatch::OnTimer(UINT_PTR timerId) {
    if (!m_window || timerId != m_timerId) return false;
    Pass();
    // Compared as a difference: the tick count wraps after 49 days.
    if (m_inSeries && static_cast<LONG>(GetTickCount() - m_seriesEnd) >= 0) m_inSeries = false;
    Schedule();
    return true;
}

void TaskbarWatch::Schedule() {
    const UINT interval = m_inSeries ? kSeriesPassMs : m_steadily ? kSteadyPassMs : 0;
    if (interval == m_interval) return;
    if (interval)
        SetTimer(m_window, m_timerId, interval, nullptr);
    else
        KillTimer(m_window, m_timerId);
    m_interval = interval;
}
