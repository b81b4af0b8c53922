// DuiLib: the small UI library that draws the kid desktop from a skin file.
// Built as its own DLL (DuiLib.dll); programs import it.
//
// This header is the DLL's binary contract with programs built against it. Their code calls
// each virtual function through its slot, counted in declaration order, and allocates the
// classes at the size their members give. So nothing is moved, removed or inserted among a
// class's virtual functions, and no member is added: new state goes behind the pointers the
// classes hold (m_impl, m_state, m_base), where a program never sees it.
#pragma once

#include <windows.h>

#ifdef UILIB_EXPORTS
#define UILIB_API __declspec(dllexport)
#else
#define UILIB_API __declspec(dllimport)
#endif

namespace DuiLib {

class CControlUI;
class CPaintManagerUI;
class ControlImpl;         // the library's own: a control kind's state and behaviour
struct PaintManagerState;  // the library's own: one window's controls, focus and caches

// ---------------------------------------------------------------------------
// Wide string. All memory is allocated and freed inside the DLL.
class UILIB_API CStdString {
public:
    CStdString();
    CStdString(const wchar_t* text);
    CStdString(const wchar_t* text, int length);
    CStdString(const CStdString& other);
    ~CStdString();

    CStdString& operator=(const CStdString& other);
    CStdString& operator=(const wchar_t* text);

    int GetLength() const;
    bool IsEmpty() const;
    void Empty();
    const wchar_t* GetData() const;  // never null
    operator const wchar_t*() const;
    wchar_t GetAt(int index) const;

    void Append(const wchar_t* text);
    CStdString& operator+=(const wchar_t* text);
    CStdString operator+(const wchar_t* text) const;
    CStdString operator+(const CStdString& other) const;

    bool operator==(const wchar_t* text) const;
    bool operator!=(const wchar_t* text) const;
    bool operator==(const CStdString& other) const;
    bool operator!=(const CStdString& other) const;

    // printf-style formatting of wide text; replaces the content. Returns the new length.
    int Format(const wchar_t* format, ...);
    // Removes white space (iswspace) at both ends.
    void Trim();

private:
    void Assign(const wchar_t* text, int length);
    wchar_t* m_data;
    int m_length;
};

// ---------------------------------------------------------------------------
// Notifications from controls to the window.
enum NotifyType {
    kNotifyClick = 16,
};

typedef struct tagTNotifyUI {
    int nType;            // NotifyType
    CControlUI* pSender;
    DWORD dwTimestamp;
    POINT ptMouse;
    WPARAM wParam;
    LPARAM lParam;
} TNotifyUI;

class INotifyUI {
public:
    virtual void Notify(TNotifyUI& msg) = 0;
};

class IMessageFilterUI {
public:
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

class IDialogBuilderCallback {
public:
    virtual CControlUI* CreateControl(const wchar_t* className) = 0;
};

// ---------------------------------------------------------------------------
// Controls. The paint manager owns every control built from the skin. Each kind keeps its
// own state and behaviour inside the library.
class UILIB_API CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    // A copy would share the control's data and free it twice.
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    virtual const wchar_t* GetClass() const;
    CStdString GetName() const;
    void SetName(const wchar_t* name);

    virtual CStdString GetText() const;
    virtual void SetText(const wchar_t* text);
    CStdString GetToolTip() const;
    void SetToolTip(const wchar_t* text);

    bool IsVisible() const;          // own flag and every parent's
    virtual void SetVisible(bool visible);
    int GetFixedWidth() const;
    void SetFixedWidth(int cx);
    int GetFixedHeight() const;
    void SetFixedHeight(int cy);

    // Raises one click notification when the control is visible and enabled.
    virtual bool Activate();
    virtual void SetFocus();
    bool IsFocused() const;
    bool IsEnabled() const;
    void SetEnabled(bool enabled);

    // The font the control's text is drawn in, at the window's DPI; owned by the manager.
    HFONT GetFont() const;

    RECT GetPos() const;
    virtual void SetPos(const RECT& rc);
    CControlUI* GetParent() const;
    CPaintManagerUI* GetManager() const;
    void Invalidate();               // repaints this control's rectangle only

    // Skin attributes (name="value" of the XML element).
    virtual void SetAttribute(const wchar_t* name, const wchar_t* value);

protected:
    explicit CControlUI(ControlImpl* impl);

private:
    friend class ControlImpl;
    ControlImpl* m_impl;
};

class UILIB_API CLabelUI : public CControlUI {
public:
    CLabelUI();
    const wchar_t* GetClass() const override;

protected:
    explicit CLabelUI(ControlImpl* impl);
};

class UILIB_API CButtonUI : public CLabelUI {
public:
    CButtonUI();
    const wchar_t* GetClass() const override;
};

// A native edit control placed where the skin puts it.
class UILIB_API CEditUI : public CLabelUI {
public:
    CEditUI();
    const wchar_t* GetClass() const override;

    void SetTipText(const wchar_t* text);  // grey hint shown while the box is empty
    CStdString GetTipText() const;
    void SetPasswordMode(bool password);
    HWND GetNativeWindow() const;
};

// Children stacked on each other; the layouts below line them up instead.
class UILIB_API CContainerUI : public CControlUI {
public:
    CContainerUI();
    const wchar_t* GetClass() const override;
    bool Add(CControlUI* control);   // takes ownership
    int GetCount() const;
    CControlUI* GetItemAt(int index) const;

protected:
    explicit CContainerUI(ControlImpl* impl);
};

class UILIB_API CVerticalLayoutUI : public CContainerUI {
public:
    CVerticalLayoutUI();
    const wchar_t* GetClass() const override;
};

class UILIB_API CHorizontalLayoutUI : public CContainerUI {
public:
    CHorizontalLayoutUI();
    const wchar_t* GetClass() const override;
};

// ---------------------------------------------------------------------------
// Paint and resource manager: one per window, plus process-wide paths.
class UILIB_API CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();

    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();
    static CStdString GetInstancePath();        // executable's folder with a final backslash
    static void SetResourcePath(const wchar_t* path);
    static CStdString GetResourcePath();
    // The screen's DPI (96 is 100 %), by which a new window's skin size is scaled.
    static int GetSystemDpi();
    // Runs until WM_QUIT; routes keys of child windows (the native edit) to their frame.
    static void MessageLoop();
    // A kernel object (a process) that MessageLoop waits on in the same wait as the
    // messages: once it is signaled the wait is cleared and `signaled` runs on the loop's
    // thread, where it may set the next one. A null handle clears it.
    static void SetMessageLoopWait(HANDLE handle, void (*signaled)(void* context), void* context);
    // Where the library learns whether high contrast is on: the system (SPI_GETHIGHCONTRAST)
    // by default, or `query` (null gives the system back). Windows read it again on
    // WM_SETTINGCHANGE and WM_SYSCOLORCHANGE.
    static void SetHighContrastQuery(bool (*query)());

    CControlUI* FindControl(const wchar_t* name) const;
    CControlUI* GetRoot() const;
    HWND GetPaintWindow() const;

    // A window larger than its content (a desktop over several monitors): the skin's
    // controls are laid out in `rc`, in client coordinates. An empty rectangle, the default,
    // gives them the whole client area.
    void SetRootRect(const RECT& rc);
    // A control drawn beside the skin's controls at `rc` (client coordinates), at the
    // window's DPI. It takes no mouse or key input and FindControl does not see it. The
    // manager owns it.
    void AddBackdrop(CControlUI* control, const RECT& rc);
    void RemoveBackdrops();
    // The controls of another skin file under the resource path (for a backdrop); null
    // when the file is missing or broken. The caller owns them until it hands them over.
    static CControlUI* BuildControls(const wchar_t* skinFile);
    // Lays the window out at `dpi` (a window over monitors of several DPIs chooses one);
    // 0 or the present DPI changes nothing.
    void SetDpi(int dpi);
    // The DPI the window is laid out at.
    int GetDpi() const;

private:
    friend struct PaintManagerState;
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;
    PaintManagerState* m_state;
};

// ---------------------------------------------------------------------------
class UILIB_API CWndShadow {
public:
    static bool Initialize(HINSTANCE instance);
};

// ---------------------------------------------------------------------------
enum WindowType {
    kWindowPopup = 1,     // borderless, the skin's size, centred
    kWindowDesktop = 4,   // borderless, full screen, not in the taskbar
};

class UILIB_API CWindowWnd {
public:
    CWindowWnd();
    virtual ~CWindowWnd();
    // A copy would share the native window and what the object frees when it goes.
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;
    virtual void ShowWindow(bool show = true, bool takeFocus = true);
    // Called by the message loop for every message of this window or its children before
    // dispatch; true means consumed.
    virtual bool MessageLoopProcess(MSG* msg);

    HWND GetHWND() const;
    operator HWND() const;
    HWND Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle,
                int x, int y, int cx, int cy);
    void Close(UINT ret = IDOK);

protected:
    virtual const wchar_t* GetWindowClassName() const = 0;
    virtual const wchar_t* GetSuperClassName() const;
    virtual UINT GetClassStyle() const;
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // After WM_NCDESTROY; deletes the object.
    virtual void OnFinalMessage(HWND hWnd);

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    HWND m_hWnd;
};

class UILIB_API CBaseWnd : public CWindowWnd,
                           public INotifyUI,
                           public IMessageFilterUI,
                           public IDialogBuilderCallback {
public:
    CBaseWnd();
    ~CBaseWnd() override;
    CBaseWnd(const CBaseWnd&) = delete;
    CBaseWnd& operator=(const CBaseWnd&) = delete;

    // Creates the window (class name = className), builds the controls from the skin
    // file that GetSkinFile names under the resource path, then calls InitWindow.
    HWND CreateWnd(HWND parent, const wchar_t* title, const wchar_t* className, int windowType);
    // Shows or hides the window. cx/cy 0 keep the size; x/y -1 keep the position.
    void ShowWnd(bool show, bool takeFocus, UINT reserved, int cx, int cy, int x, int y);

    // Virtual operations, in this order after CWindowWnd's. The order is binding (see the top
    // of this file): the handlers the library leaves empty (Init, LoadComBlock, the OnNc*
    // ones, OnGetMinMaxInfo, OnMouseWheel, GetIcon, ...) hold their slots, for the programs
    // that override them and for every function after them. They are not tidied away.
    virtual CStdString GetSkinFile();
    virtual void Init();
    virtual void InitWindow();
    virtual void LoadComBlock();
    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSetFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnLButtonDblClk(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcLButtonDblClk(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSetCursor(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    // Enter, Escape and other keys pressed anywhere in the window (the edit included).
    // Returns 0 when the key was used.
    virtual LRESULT OnDefaultKey(WPARAM key, LPARAM reserved, BOOL& bHandled);
    virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual void OnClick(TNotifyUI& msg);
    virtual LRESULT HandleSystemMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    // Every message the library does not handle itself (WM_TIMER, private messages, ...).
    virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual CStdString GetInstancePath();
    virtual HICON GetIcon();

    // Takes Enter and Escape for the window: they reach OnDefaultKey once, wherever the focus is.
    bool MessageLoopProcess(MSG* msg) override;

    // Hands clicks on to OnClick.
    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    CControlUI* CreateControl(const wchar_t* className) override;

protected:
    const wchar_t* GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    CPaintManagerUI m_PaintManager;

private:
    struct BaseWndData* m_base;
};

}  // namespace DuiLib
