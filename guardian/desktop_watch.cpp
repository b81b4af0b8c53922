#include "desktop_watch.h"

#include "process_control.h"

namespace {

constexpr wchar_t kWindowClass[] = L"ZelvoWarvelDesktopWatch";
constexpr DWORD kDesktopEndWaitMs = 5000;

LRESULT CALLBACK WatchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* ending = static_cast<bool*>(ListenerWindow::ContextOf(window, message, lParam));
    // Windows ends the session and then every process: a desktop ended by the log-off is
    // not brought back.
    if (message == WM_ENDSESSION && wParam && ending) {
        *ending = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

DesktopWatch::DesktopWatch() : m_logOff(kWindowClass, WatchWindowProc, &m_sessionEnding) {
    if (LockRecord* record = m_state.Record())
        InterlockedExchange(&record->guardianProcessId, static_cast<LONG>(GetCurrentProcessId()));
    WatchEnteredDesktop();
}

DWORD DesktopWatch::Handles(HANDLE* handles) const {
    DWORD count = 0;
    if (m_state.DesktopEntered()) handles[count++] = m_state.DesktopEntered();
    if (m_desktop) handles[count++] = m_desktop.get();
    return count;
}

void DesktopWatch::OnSignaled(HANDLE handle) {
    if (handle == m_state.DesktopEntered())
        WatchEnteredDesktop();
    else if (handle == m_desktop.get())
        OnDesktopEnded();
}

void DesktopWatch::WatchEnteredDesktop() {
    const LockRecord* record = m_state.Record();
    if (!record) return;
    const DWORD entered = static_cast<DWORD>(record->desktopProcessId);
    if (!entered || (m_desktop && GetProcessId(m_desktop.get()) == entered)) return;
    if (ScopedHandle desktop = OpenRunningProcess(entered, L"Tamsel.exe"))
        m_desktop = std::move(desktop);
    else if (!m_desktop)
        // Entered, and ended before this guardian watched it: while both were starting.
        OnDesktopEnded();
}

void DesktopWatch::OnDesktopEnded() {
    m_desktop.Reset();
    if (m_sessionEnding || !m_restarts.MayStartAgain()) return;
    // With "--start=true" it watches this guardian in turn; it finds it in guard mode and
    // starts no second one.
    m_desktop = StartWatchedProcess(ProgramFolder() + L"\\Tamsel.exe", L" --start=true", true);
    if (m_desktop) m_restarts.Started();
}

void DesktopWatch::AwaitDesktopEnd() const {
    if (m_desktop) WaitForSingleObject(m_desktop.get(), kDesktopEndWaitMs);
}
