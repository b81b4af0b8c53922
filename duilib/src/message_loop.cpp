// The thread's message loop: a message of a DuiLib window, or of a child of one, goes to that
// window's MessageLoopProcess before it is translated and dispatched.
#include "paint_manager_state.h"

namespace DuiLib {

void CPaintManagerUI::MessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        CWindowWnd* window = nullptr;
        if (msg.hwnd) {
            HWND root = GetAncestor(msg.hwnd, GA_ROOT);
            if (root) window = WindowOf(root);
        }
        if (window && window->MessageLoopProcess(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace DuiLib
