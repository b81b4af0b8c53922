// CPaintManagerUI: paths, the message loop, the control tree of one window, focus,
// notifications, tooltips and double-buffered painting.
#include "paint_manager_state.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "accessible.h"
#include "comctl32_library.h"
#include "control_impl.h"
#include "high_contrast.h"
#include "image_cache.h"
#include "render.h"

namespace DuiLib {

namespace {

HINSTANCE g_instance = nullptr;
std::wstring g_resourcePath;

// A control under another one (a rest overlay over the browser buttons) is not reachable.
bool IsReachable(PaintManagerState* s, CControlUI* c) {
    RECT rc = c->GetPos();
    POINT centre{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    return s->root && ControlImpl::Of(s->root)->HitTest(centre) == c;
}

}  // namespace

CPaintManagerUI::CPaintManagerUI() : m_state(new PaintManagerState) {}

CPaintManagerUI::~CPaintManagerUI() {
    DisconnectAccessible(m_state);  // normally done as the window went
    DetachRoot(this);
    FreeBackdrops(m_state);
    for (auto& font : m_state->fonts)
        if (font.second) DeleteObject(font.second);
    FreeImages(m_state);
    if (m_state->toolTip && IsWindow(m_state->toolTip)) DestroyWindow(m_state->toolTip);
    delete m_state;
}

void CPaintManagerUI::SetInstance(HINSTANCE instance) { g_instance = instance; }
HINSTANCE CPaintManagerUI::GetInstance() { return g_instance; }

CStdString CPaintManagerUI::GetInstancePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD got = GetModuleFileNameW(g_instance, &path[0], static_cast<DWORD>(path.size()));
        if (got == 0) return CStdString();
        if (got < path.size()) {
            path.resize(got);
            break;
        }
        path.resize(path.size() * 2);
    }
    size_t slash = path.find_last_of(L"\\/");
    path.resize(slash == std::wstring::npos ? 0 : slash + 1);
    return CStdString(path.c_str());
}

void CPaintManagerUI::SetResourcePath(const wchar_t* path) { g_resourcePath = path ? path : L""; }
CStdString CPaintManagerUI::GetResourcePath() { return CStdString(g_resourcePath.c_str()); }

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

CControlUI* CPaintManagerUI::FindControl(const wchar_t* name) const {
    if (!name || !*name) return nullptr;
    return FindInTree(m_state->root, [name](CControlUI* c) { return ControlImpl::Of(c)->name == name; });
}

CControlUI* CPaintManagerUI::GetRoot() const { return m_state->root; }
HWND CPaintManagerUI::GetPaintWindow() const { return m_state->hwnd; }

// ---------------------------------------------------------------------------
void SendNotify(CControlUI* sender, int type) {
    CPaintManagerUI* manager = sender ? sender->GetManager() : nullptr;
    PaintManagerState* s = PaintManagerState::Of(manager);
    if (!s || !s->notifier) return;
    TNotifyUI msg{};
    msg.nType = type;
    msg.pSender = sender;
    msg.dwTimestamp = GetTickCount();
    GetCursorPos(&msg.ptMouse);
    if (manager->GetPaintWindow()) ScreenToClient(manager->GetPaintWindow(), &msg.ptMouse);
    s->notifier->Notify(msg);
}

void SetFocusControl(CPaintManagerUI* manager, CControlUI* control, bool fromKeyboard) {
    PaintManagerState* s = PaintManagerState::Of(manager);
    CControlUI* old = s->focus;
    s->focus = control;
    if (old && old != control) old->Invalidate();
    if (!control) return;
    if (HWND native = ControlImpl::Of(control)->NativeWindow()) {
        if (GetFocus() != native) ::SetFocus(native);
        if (fromKeyboard) SendMessageW(native, EM_SETSEL, 0, -1);
    } else if (s->hwnd && GetFocus() != s->hwnd) {
        ::SetFocus(s->hwnd);
    }
    control->Invalidate();
    if (old != control) RaiseFocusEvent(control);
}

void MoveFocus(PaintManagerState* s, bool backwards) {
    std::vector<CControlUI*> order;
    FindInTree(s->root, [&](CControlUI* c) {
        if (ControlImpl::Of(c)->IsFocusable() && c->IsEnabled() && c->IsVisible() && IsReachable(s, c))
            order.push_back(c);
        return false;
    });
    if (order.empty()) return;
    int current = -1;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == s->focus) current = static_cast<int>(i);
    int count = static_cast<int>(order.size());
    int next = current < 0 ? (backwards ? count - 1 : 0)
                           : (current + (backwards ? count - 1 : 1)) % count;
    SetFocusControl(order[next]->GetManager(), order[next], true);
}

void UpdateToolTip(PaintManagerState* s, CControlUI* control) {
    if (!s->hwnd) return;
    if (!s->toolTip) {
        // The tooltip window, and comctl32.dll with it, waits for the first text to show.
        if (!control || ControlImpl::Of(control)->toolTip.empty() || !LoadCommonControls()) {
            s->tipOwner = control;
            return;
        }
        // No owner: an owned topmost popup would drag a bottom-most desktop up over the
        // programs the child is using.
        s->toolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                     CPaintManagerUI::GetInstance(), nullptr);
        if (!s->toolTip) return;
        TOOLINFOW ti{};
        ti.cbSize = TTTOOLINFOW_V2_SIZE;
        ti.uFlags = TTF_SUBCLASS;
        ti.hwnd = s->hwnd;
        ti.uId = 1;
        ti.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(s->toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        ScaleToolTip(s);
    }
    s->tipOwner = control;
    TOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = s->hwnd;
    ti.uId = 1;
    std::wstring text = control ? ControlImpl::Of(control)->toolTip : L"";
    ti.rect = control && !text.empty() ? control->GetPos() : RECT{0, 0, 0, 0};
    ti.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(s->toolTip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessageW(s->toolTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessageW(s->toolTip, TTM_ACTIVATE, text.empty() ? FALSE : TRUE, 0);
}

void AttachRoot(CPaintManagerUI* manager, CControlUI* root) {
    PaintManagerState* s = PaintManagerState::Of(manager);
    s->root = root;
    if (!root) return;
    ControlImpl::Of(root)->Attach(manager, nullptr);
    root->SetPos(RootRect(s));
    SyncNativeWindows(root);
    if (s->hwnd) InvalidateRect(s->hwnd, nullptr, FALSE);
}

void DetachRoot(CPaintManagerUI* manager) {
    PaintManagerState* s = PaintManagerState::Of(manager);
    s->focus = s->hot = s->pushed = s->tipOwner = nullptr;
    delete s->root;
    s->root = nullptr;
}

void PaintBuffer::Release() {
    if (dc) {
        SelectObject(dc, oldBitmap);
        DeleteDC(dc);
    }
    if (bitmap) DeleteObject(bitmap);
    dc = nullptr;
    bitmap = nullptr;
    oldBitmap = nullptr;
    width = rows = 0;
}

namespace {

// Pixels of one band of a paint: 512 KB of back buffer whatever the screen, instead of one as
// large as the update (a whole 3840x2160 screen is 32 MB).
constexpr int kBandPixels = 128 * 1024;

// The kept buffer when `width` fits into it; otherwise one as wide as the widest paint so
// far, with as many rows as a band allows. Null when none can be made.
PaintBuffer* BufferFor(PaintManagerState* s, HDC hdc, int width) {
    PaintBuffer& b = s->paintBuffer;
    if (b.dc && width <= b.width) return &b;
    const int newWidth = std::max(width, b.width);
    const int rows = std::max(1, kBandPixels / newWidth);
    void* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDib(newWidth, rows, &bits);
    HDC dc = bitmap ? CreateCompatibleDC(hdc) : nullptr;
    if (!dc) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    b.Release();
    b.dc = dc;
    b.bitmap = bitmap;
    b.oldBitmap = SelectObject(dc, bitmap);
    b.width = newWidth;
    b.rows = rows;
    return &b;
}

}  // namespace

void PaintWindow(PaintManagerState* s) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(s->hwnd, &ps);
    const RECT rc = ps.rcPaint;
    const int width = rc.right - rc.left;
    // Drawn off screen first, band by band, so that a ticking countdown never flickers.
    PaintBuffer* buffer = width > 0 && rc.bottom > rc.top ? BufferFor(s, hdc, width) : nullptr;
    if (buffer) {
        HBRUSH background = BackgroundBrush();
        for (int top = rc.top; top < rc.bottom; top += buffer->rows) {
            const RECT band{rc.left, top, rc.right, std::min<LONG>(rc.bottom, top + buffer->rows)};
            const int rows = band.bottom - band.top;
            // Clipped to the band: the kept buffer may be larger, and GDI+ computes fills and
            // images only inside the clip.
            HRGN clip = CreateRectRgn(0, 0, width, rows);
            SelectClipRgn(buffer->dc, clip);
            DeleteObject(clip);
            SetViewportOrgEx(buffer->dc, -band.left, -band.top, nullptr);
            FillRect(buffer->dc, &band, background);
            PaintBackdrops(s, buffer->dc, band);
            if (s->root) ControlImpl::Of(s->root)->Paint(buffer->dc, band);
            SetViewportOrgEx(buffer->dc, 0, 0, nullptr);
            BitBlt(hdc, band.left, band.top, width, rows, buffer->dc, 0, 0, SRCCOPY);
        }
        SelectClipRgn(buffer->dc, nullptr);
        EndImagePaint(s);
    }
    EndPaint(s->hwnd, &ps);
}

bool HandleWindowKey(PaintManagerState* s, WPARAM key) {
    if (key == VK_TAB) {
        MoveFocus(s, GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    if (key != VK_RETURN && key != VK_ESCAPE) return false;
    // Enter presses the focused button, as Space and a click do; elsewhere it is the window's.
    if (key == VK_RETURN && s->focus && ControlImpl::Of(s->focus)->IsClickable() && IsReachable(s, s->focus))
        return s->focus->Activate();
    if (s->owner) {
        BOOL handled = FALSE;
        if (s->owner->OnDefaultKey(key, 0, handled) == 0) return true;
    }
    return false;
}

}  // namespace DuiLib
