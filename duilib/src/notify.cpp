// Notifications: a control tells its window (the INotifyUI) what happened to it.
#include "paint_manager_state.h"

namespace DuiLib {

void SendNotify(CControlUI* sender, int type) {
    CPaintManagerUI* manager = sender ? sender->GetManager() : nullptr;
    PaintManagerState* s = PaintManagerState::Of(manager);
    if (!s || !s->notifier) return;
    TNotifyUI msg{};
    msg.nType = type;
    msg.pSender = sender;
    msg.dwTimestamp = GetTickCount();
    // Where the mouse was at the message that led here. Asking for the cursor now costs
    // round trips to the window server and the display, on every click.
    const DWORD where = GetMessagePos();
    msg.ptMouse = {static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
    if (manager->GetPaintWindow()) ScreenToClient(manager->GetPaintWindow(), &msg.ptMouse);
    s->notifier->Notify(msg);
}

}  // namespace DuiLib
