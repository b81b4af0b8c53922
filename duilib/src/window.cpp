// CWindowWnd and CBaseWnd: the native window, its message routing and its lifetime.
#include <windowsx.h>

#include "accessible.h"
#include "control_impl.h"
#include "high_contrast.h"
#include "input.h"
#include "paint_manager_state.h"
#include "skin_builder.h"

namespace DuiLib {

struct BaseWndData {
    std::wstring className = L"DuiLibWindow";
    int windowType = kWindowPopup;
};

namespace {

bool IsTopmost(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// The object whose CreateWindowExW runs on this thread. If the creation fails after
// WM_NCCREATE, its final message comes before CreateWindowExW returns: the object then
// stays with its creator, who gets no window and deletes it once.
thread_local CWindowWnd* t_creating = nullptr;

}  // namespace

bool CWndShadow::Initialize(HINSTANCE) {
    // The only window is borderless and full screen: there is no shadow to draw.
    return true;
}

// ---------------------------------------------------------------------------
CWindowWnd::CWindowWnd() : m_hWnd(nullptr) {}

CWindowWnd::~CWindowWnd() {}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
    if (!m_hWnd) return;
    ::ShowWindow(m_hWnd, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

bool CWindowWnd::MessageLoopProcess(MSG*) { return false; }

HWND CWindowWnd::GetHWND() const { return m_hWnd; }
CWindowWnd::operator HWND() const { return m_hWnd; }

HWND CWindowWnd::Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, int x, int y, int cx,
                        int cy) {
    HINSTANCE instance = CPaintManagerUI::GetInstance();
    if (!instance) instance = GetModuleHandleW(nullptr);
    const wchar_t* className = GetWindowClassName();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (!GetClassInfoExW(instance, className, &wc)) {
        wc = WNDCLASSEXW{};
        wc.cbSize = sizeof(wc);
        wc.style = GetClassStyle();
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = className;
        if (!RegisterClassExW(&wc)) return nullptr;
    }
    CWindowWnd* const outer = t_creating;
    t_creating = this;
    HWND hwnd = CreateWindowExW(exStyle, className, name ? name : L"", style, x, y, cx, cy, parent, nullptr,
                                instance, this);
    t_creating = outer;
    return hwnd;
}

void CWindowWnd::Close(UINT ret) {
    if (m_hWnd && IsWindow(m_hWnd)) PostMessageW(m_hWnd, WM_CLOSE, ret, 0);
}

const wchar_t* CWindowWnd::GetSuperClassName() const { return nullptr; }
UINT CWindowWnd::GetClassStyle() const { return CS_DBLCLKS; }

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) { delete this; }

namespace {

// The window last looked up. Reading the property is a round trip to Wine's server (a
// context switch), and every message needs the lookup twice (loop and window procedure).
thread_local HWND t_lastHwnd = nullptr;
thread_local CWindowWnd* t_lastWindow = nullptr;

}  // namespace

CWindowWnd* WindowOf(HWND hwnd) {
    if (!hwnd || hwnd != t_lastHwnd) {
        t_lastWindow = hwnd ? static_cast<CWindowWnd*>(GetPropW(hwnd, kWindowProp)) : nullptr;
        t_lastHwnd = hwnd;
    }
    return t_lastWindow;
}

LRESULT CALLBACK CWindowWnd::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* self = nullptr;
    if (uMsg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        self = static_cast<CWindowWnd*>(cs->lpCreateParams);
        self->m_hWnd = hWnd;
        SetPropW(hWnd, kWindowProp, self);
        t_lastHwnd = hWnd;
        t_lastWindow = self;
    } else {
        self = WindowOf(hWnd);
    }
    if (!self) return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_NCDESTROY) {
        LRESULT result = self->HandleMessage(uMsg, wParam, lParam);
        RemovePropW(hWnd, kWindowProp);
        if (t_lastHwnd == hWnd) {
            t_lastHwnd = nullptr;
            t_lastWindow = nullptr;
        }
        self->m_hWnd = nullptr;
        if (self != t_creating) self->OnFinalMessage(hWnd);
        return result;
    }
    return self->HandleMessage(uMsg, wParam, lParam);
}

// ---------------------------------------------------------------------------
CBaseWnd::CBaseWnd() : m_base(new BaseWndData) {
    PaintManagerState* s = PaintManagerState::Of(&m_PaintManager);
    s->owner = this;
    s->notifier = this;
}

CBaseWnd::~CBaseWnd() {
    // The controls go before the window data; the native edits died with the window.
    DetachRoot(&m_PaintManager);
    delete m_base;
}

HWND CBaseWnd::CreateWnd(HWND parent, const wchar_t* title, const wchar_t* className, int windowType) {
    if (className && *className) m_base->className = className;
    m_base->windowType = windowType;
    std::wstring skinPath = CPaintManagerUI::GetResourcePath().GetData();
    skinPath += GetSkinFile().GetData();
    SkinWindowInfo info;
    CControlUI* root = BuildSkin(skinPath, this, info);

    DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    // The skin's size is at 96 DPI; the window's own DPI is known once it exists.
    const int systemDpi = SystemDpi();
    int cx = ScaleByDpi(info.width > 0 ? info.width : 800, systemDpi);
    int cy = ScaleByDpi(info.height > 0 ? info.height : 600, systemDpi);
    int x = (GetSystemMetrics(SM_CXSCREEN) - cx) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - cy) / 2;
    if (windowType == kWindowDesktop) {
        // Borderless over the whole screen, and no taskbar button.
        exStyle = WS_EX_TOOLWINDOW;
        x = y = 0;
        cx = GetSystemMetrics(SM_CXSCREEN);
        cy = GetSystemMetrics(SM_CYSCREEN);
    }
    HWND hwnd = Create(parent, title, style, exStyle, x, y, cx, cy);
    if (!hwnd) {
        // The object is still the caller's (see Create): it only forgets the window.
        PaintManagerState::Of(&m_PaintManager)->hwnd = nullptr;
        delete root;
        return nullptr;
    }
    const int dpi = WindowDpi(hwnd);
    PaintManagerState::Of(&m_PaintManager)->dpi = dpi;
    if (dpi != systemDpi && windowType != kWindowDesktop) {
        RECT rc{};
        GetWindowRect(hwnd, &rc);
        SetWindowPos(hwnd, nullptr, 0, 0, MulDiv(rc.right - rc.left, dpi, systemDpi),
                     MulDiv(rc.bottom - rc.top, dpi, systemDpi), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (root) AttachRoot(&m_PaintManager, root);
    Init();
    InitWindow();
    return hwnd;
}

void CBaseWnd::ShowWnd(bool show, bool takeFocus, UINT, int cx, int cy, int x, int y) {
    if (!m_hWnd) return;
    if (!show) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        return;
    }
    RECT rc{};
    GetWindowRect(m_hWnd, &rc);
    UINT flags = SWP_SHOWWINDOW | SWP_NOZORDER;
    if (cx == 0 && cy == 0) flags |= SWP_NOSIZE;
    if (x == -1 && y == -1) flags |= SWP_NOMOVE;
    if (!takeFocus) flags |= SWP_NOACTIVATE;
    if (cx == 0) cx = rc.right - rc.left;
    if (cy == 0) cy = rc.bottom - rc.top;
    if (x == -1) x = rc.left;
    if (y == -1) y = rc.top;
    SetWindowPos(m_hWnd, nullptr, x, y, cx, cy, flags);
    if (takeFocus) {
        SetForegroundWindow(m_hWnd);
        ::SetFocus(m_hWnd);
    }
}

// Empty ones hold their slots in the virtual table (UIlib.h), here and below.
CStdString CBaseWnd::GetSkinFile() { return CStdString(); }
void CBaseWnd::Init() {}
void CBaseWnd::InitWindow() {}
void CBaseWnd::LoadComBlock() {}

LRESULT CBaseWnd::OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    PaintManagerState::Of(&m_PaintManager)->hwnd = m_hWnd;
    bHandled = FALSE;
    return 0;
}

LRESULT CBaseWnd::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;  // DefWindowProc destroys the window
    return 0;
}

LRESULT CBaseWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    PaintManagerState* s = PaintManagerState::Of(&m_PaintManager);
    ForgetInput(s, nullptr);
    DestroyToolTip(s);
    DisconnectAccessible(s);
    bHandled = FALSE;
    return 0;
}

LRESULT CBaseWnd::OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    FitRoot(PaintManagerState::Of(&m_PaintManager));
    bHandled = FALSE;
    return 0;
}

LRESULT CBaseWnd::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    WindowFocusLost(PaintManagerState::Of(&m_PaintManager));
    bHandled = FALSE;
    return 0;
}

LRESULT CBaseWnd::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    WindowFocusGained(PaintManagerState::Of(&m_PaintManager));
    bHandled = FALSE;
    return 0;
}

namespace {

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

// The mouse is the input part's (input.cpp); these keep their slots for the programs.
LRESULT CBaseWnd::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    PointerDown(PaintManagerState::Of(&m_PaintManager), PointOf(lParam));
    bHandled = TRUE;
    return 0;
}

LRESULT CBaseWnd::OnLButtonDblClk(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // A quick second click is a click of its own.
    return OnLButtonDown(WM_LBUTTONDOWN, wParam, lParam, bHandled);
}

LRESULT CBaseWnd::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    PointerUp(PaintManagerState::Of(&m_PaintManager), PointOf(lParam));
    bHandled = TRUE;
    return 0;
}

LRESULT CBaseWnd::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    PointerMoved(PaintManagerState::Of(&m_PaintManager), PointOf(lParam));
    bHandled = TRUE;
    return 0;
}

// Empty, and kept: each holds its slot in the virtual table, which programs built against
// UIlib.h call by position.
LRESULT CBaseWnd::OnNcActivate(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT CBaseWnd::OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT CBaseWnd::OnNcPaint(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT CBaseWnd::OnNcHitTest(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT CBaseWnd::OnNcLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT CBaseWnd::OnNcLButtonDblClk(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT CBaseWnd::OnGetMinMaxInfo(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT CBaseWnd::OnMouseWheel(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT CBaseWnd::OnSetCursor(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (reinterpret_cast<HWND>(wParam) != m_hWnd || LOWORD(lParam) != HTCLIENT) {
        bHandled = FALSE;
        return 0;
    }
    ShowPointerCursor(PaintManagerState::Of(&m_PaintManager));
    bHandled = TRUE;
    return TRUE;
}

LRESULT CBaseWnd::OnDefaultKey(WPARAM, LPARAM, BOOL&) { return 1; }

LRESULT CBaseWnd::OnSysCommand(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;  // DefWindowProc restores, minimises, ...
    return 0;
}

void CBaseWnd::OnClick(TNotifyUI&) {}

LRESULT CBaseWnd::HandleSystemMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT CBaseWnd::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

CStdString CBaseWnd::GetInstancePath() { return CPaintManagerUI::GetInstancePath(); }
HICON CBaseWnd::GetIcon() { return nullptr; }

// Enter and Escape are the window's, wherever the focus is: taken here, before the edit
// box or the window sees them, so that they reach OnDefaultKey once.
bool CBaseWnd::MessageLoopProcess(MSG* msg) {
    if (msg->message != WM_KEYDOWN || (msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE)) return false;
    HandleWindowKey(PaintManagerState::Of(&m_PaintManager), msg->wParam);
    return true;
}

void CBaseWnd::Notify(TNotifyUI& msg) {
    if (msg.nType == kNotifyClick) OnClick(msg);
}

LRESULT CBaseWnd::MessageHandler(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
}

CControlUI* CBaseWnd::CreateControl(const wchar_t*) { return nullptr; }

const wchar_t* CBaseWnd::GetWindowClassName() const { return m_base->className.c_str(); }

namespace {

// A desktop window stays where its owner puts it (bottom, or topmost): activation must not
// lift it over the programs the child is using.
void KeepDesktopOrder(HWND hwnd, int windowType, LPARAM lParam) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    if (windowType == kWindowDesktop && !(pos->flags & SWP_NOZORDER) && !IsTopmost(hwnd) &&
        pos->hwndInsertAfter == HWND_TOP)
        pos->flags |= SWP_NOZORDER;
}

// The desktop keeps covering the virtual screen; another window takes the size and place
// that the system suggests for the new DPI. The window may have more to do (a desktop
// covers the monitors anew).
void FollowDpi(PaintManagerState* s, int windowType, WPARAM wParam, LPARAM lParam) {
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    if (windowType != kWindowDesktop && suggested)
        SetWindowPos(s->hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyDpi(s, HIWORD(wParam));
}

// WM_CTLCOLOR*: the brush of a control's native window (the edit), 0 for another child.
LRESULT NativeColours(PaintManagerState* s, LPARAM child, WPARAM dc) {
    const HWND native = reinterpret_cast<HWND>(child);
    CControlUI* owner =
        FindInTree(s->root, [native](CControlUI* c) { return ControlImpl::Of(c)->NativeWindow() == native; });
    return owner ? reinterpret_cast<LRESULT>(ControlImpl::Of(owner)->NativeColors(reinterpret_cast<HDC>(dc))) : 0;
}

// The hint of an edit appears and disappears with its first character.
bool RepaintEditHint(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != EN_CHANGE || !lParam) return false;
    InvalidateRect(reinterpret_cast<HWND>(lParam), nullptr, TRUE);
    return true;
}

}  // namespace

// One line a message: the library's parts do the work.
LRESULT CBaseWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    PaintManagerState* s = PaintManagerState::Of(&m_PaintManager);
    if (!s->hwnd) s->hwnd = m_hWnd;
    {
        bool filtered = false;
        LRESULT result = MessageHandler(uMsg, wParam, lParam, filtered);
        if (filtered) return result;
    }
    BOOL handled = TRUE;
    LRESULT result = 0;
    switch (uMsg) {
    case WM_CREATE: result = OnCreate(uMsg, wParam, lParam, handled); break;
    case WM_CLOSE: result = OnClose(uMsg, wParam, lParam, handled); break;
    case WM_DESTROY: result = OnDestroy(uMsg, wParam, lParam, handled); break;
    case WM_SIZE: result = OnSize(uMsg, wParam, lParam, handled); break;
    case WM_KILLFOCUS: result = OnKillFocus(uMsg, wParam, lParam, handled); break;
    case WM_SETFOCUS: result = OnSetFocus(uMsg, wParam, lParam, handled); break;
    case WM_LBUTTONDOWN: result = OnLButtonDown(uMsg, wParam, lParam, handled); break;
    case WM_LBUTTONDBLCLK: result = OnLButtonDblClk(uMsg, wParam, lParam, handled); break;
    case WM_LBUTTONUP: result = OnLButtonUp(uMsg, wParam, lParam, handled); break;
    case WM_MOUSEMOVE: result = OnMouseMove(uMsg, wParam, lParam, handled); break;
    case WM_NCACTIVATE: result = OnNcActivate(uMsg, wParam, lParam, handled); break;
    case WM_NCCALCSIZE: result = OnNcCalcSize(uMsg, wParam, lParam, handled); break;
    case WM_NCPAINT: result = OnNcPaint(uMsg, wParam, lParam, handled); break;
    case WM_NCHITTEST: result = OnNcHitTest(uMsg, wParam, lParam, handled); break;
    case WM_NCLBUTTONDOWN: result = OnNcLButtonDown(uMsg, wParam, lParam, handled); break;
    case WM_NCLBUTTONDBLCLK: result = OnNcLButtonDblClk(uMsg, wParam, lParam, handled); break;
    case WM_GETMINMAXINFO: result = OnGetMinMaxInfo(uMsg, wParam, lParam, handled); break;
    case WM_MOUSEWHEEL: result = OnMouseWheel(uMsg, wParam, lParam, handled); break;
    case WM_SETCURSOR: result = OnSetCursor(uMsg, wParam, lParam, handled); break;
    case WM_SYSCOMMAND: result = OnSysCommand(uMsg, wParam, lParam, handled); break;
    case WM_KEYDOWN: handled = KeyDown(s, wParam); break;
    case WM_KEYUP: handled = KeyUp(s, wParam); break;
    case WM_MOUSELEAVE: PointerLeft(s); break;
    case WM_CAPTURECHANGED: CaptureChanged(s, reinterpret_cast<HWND>(lParam)); break;
    case WM_WINDOWPOSCHANGING: KeepDesktopOrder(m_hWnd, m_base->windowType, lParam); handled = FALSE; break;
    case WM_DPICHANGED: FollowDpi(s, m_base->windowType, wParam, lParam); handled = FALSE; break;
    case WM_GETOBJECT: result = AnswerGetObject(s, wParam, lParam); handled = result != 0; break;
    case WM_SETTINGCHANGE: if (wParam == SPI_SETHIGHCONTRAST) ApplySystemLook(s); handled = FALSE; break;
    case WM_SYSCOLORCHANGE: ApplySystemLook(s); handled = FALSE; break;
    case WM_ERASEBKGND: result = 1; break;
    case WM_PAINT: PaintWindow(s); break;
    case WM_PRINTCLIENT: PrintClient(s, reinterpret_cast<HDC>(wParam)); break;
    case WM_CTLCOLOREDIT: result = NativeColours(s, lParam, wParam); handled = result != 0; break;
    case WM_CTLCOLORSTATIC: result = NativeColours(s, lParam, wParam); handled = result != 0; break;
    case WM_COMMAND: handled = RepaintEditHint(wParam, lParam); break;
    default:
        handled = FALSE;
        break;
    }
    if (handled) return result;
    // Known messages that the library leaves alone, and everything else, go to the window's
    // own handler before the system's default.
    BOOL customHandled = FALSE;
    LRESULT custom = HandleCustomMessage(uMsg, wParam, lParam, customHandled);
    if (customHandled) return custom;
    return DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

}  // namespace DuiLib
