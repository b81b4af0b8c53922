// The thread's message loop: a message of a DuiLib window, or of a child of one, goes to that
// window's MessageLoopProcess before it is translated and dispatched. A kernel object the
// program waits on (a process) is waited on in the same wait as the messages.
#include "paint_manager_state.h"

namespace DuiLib {

namespace {

struct LoopWait {
    HANDLE handle = nullptr;
    void (*signaled)(void* context) = nullptr;
    void* context = nullptr;
};
LoopWait g_loopWait;

void Route(MSG& msg) {
    CWindowWnd* window = nullptr;
    if (msg.hwnd) {
        HWND root = GetAncestor(msg.hwnd, GA_ROOT);
        if (root) window = WindowOf(root);
    }
    if (window && window->MessageLoopProcess(&msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

}  // namespace

void CPaintManagerUI::SetMessageLoopWait(HANDLE handle, void (*signaled)(void* context), void* context) {
    g_loopWait = handle && signaled ? LoopWait{handle, signaled, context} : LoopWait{};
}

void CPaintManagerUI::MessageLoop() {
    MSG msg;
    for (;;) {
        if (!g_loopWait.handle) {
            // Nothing but messages to wait for.
            if (GetMessageW(&msg, nullptr, 0, 0) <= 0) return;
            Route(msg);
            continue;
        }
        const LoopWait wait = g_loopWait;
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &wait.handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0) {
            // The callback sets the next wait, or none; a handle left signaled would spin.
            g_loopWait = LoopWait{};
            wait.signaled(wait.context);
            continue;
        }
        if (woke == WAIT_FAILED) {
            g_loopWait = LoopWait{};
            continue;
        }
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return;
            Route(msg);
        }
    }
}

}  // namespace DuiLib
