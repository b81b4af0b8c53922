/*
 * Registers a class and makes one hidden popup tool window of it; the constructor's context
 * reaches the procedure through the window's user data, and the destructor destroys the window
 * before unregistering its class.
 */
#include "listener_window.h"

ListenerWindow::ListenerWindow(const wchar_t* className, WNDPROC proc, void* context) : m_className(className) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    m_window = CreateWindowExW(WS_EX_TOOLWINDOW, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                               context);
}

void* ListenerWindow::ContextOf(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // Stored on the first message, from the creation parameters, so every later message can
        // read it back.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

ListenerWindow::~ListenerWindow() {
    if (m_window) DestroyWindow(m_window);
    UnregisterClassW(m_className, GetModuleHandleW(nullptr));
}
