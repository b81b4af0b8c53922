// A hidden top-level window of the guardian that only listens: broadcasts and the log-off
// announcements reach top-level windows only (a message-only window gets none). A tool
// window that is never shown, so the child sees no trace of it; its messages come through
// guard mode's own loop on this thread.
#pragma once

#include <windows.h>

class ListenerWindow {
public:
    // `context` is kept in the window's user data for `proc` from WM_NCCREATE on. Without a
    // window guard mode still guards: a failure is not reported.
    ListenerWindow(const wchar_t* className, WNDPROC proc, void* context = nullptr);
    ~ListenerWindow();
    ListenerWindow(const ListenerWindow&) = delete;
    ListenerWindow& operator=(const ListenerWindow&) = delete;

    HWND Handle() const { return m_window; }
    // What the constructor was given, for the window procedure; null before WM_NCCREATE.
    static void* ContextOf(HWND window, UINT message, LPARAM lParam);

private:
    const wchar_t* m_className;
    HWND m_window = nullptr;
};
