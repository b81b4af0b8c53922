// Private state of the UI library: what lies behind the opaque pointers of UIlib.h.
#pragma once

#include <string>
#include <vector>
#include <map>

#include "UIlib.h"

namespace DuiLib {

struct Edges {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Colours are 0xAARRGGBB; alpha 0 means "not set".
struct ControlData {
    std::wstring name, text, toolTip;
    bool visible = true, enabled = true;
    int fixedWidth = 0, fixedHeight = 0;
    RECT pos{};
    CControlUI* parent = nullptr;
    CPaintManagerUI* manager = nullptr;

    // Look.
    DWORD bkColor = 0, bkColor2 = 0;
    DWORD hotBkColor = 0, hotBkColor2 = 0, pushedBkColor = 0, pushedBkColor2 = 0;
    DWORD borderColor = 0, focusBorderColor = 0xFFFFB300;
    int borderSize = 0, round = 0;
    DWORD textColor = 0xFF222222, hotTextColor = 0, disabledTextColor = 0xFF9E9E9E;
    DWORD textShadowColor = 0;
    std::wstring bkImage, foreImage;
    RECT foreImagePos{};
    std::wstring fontFace = L"Microsoft YaHei";
    int fontSize = 16;
    bool bold = false;
    UINT align = DT_LEFT, valign = DT_VCENTER;
    bool wordBreak = false;
    Edges textPadding, padding;
    bool isFloat = false;
    RECT floatPos{};

    // Button state.
    bool hot = false, pushed = false;

    // Containers.
    std::vector<CControlUI*> children;
    Edges inset;
    int childPadding = 0;
    int childAlign = 0;   // horizontal: 0 left, 1 center, 2 right
    int childVAlign = 0;  // vertical: 0 top, 1 center, 2 bottom

    // Edit.
    HWND edit = nullptr;
    std::wstring tipText;
    DWORD tipColor = 0xFF9AA0A6;
    bool password = false;
    HBRUSH editBrush = nullptr;
};

class CBaseWnd;

struct PaintManagerState {
    HWND hwnd = nullptr;
    CControlUI* root = nullptr;
    CControlUI* focus = nullptr;
    CControlUI* hot = nullptr;
    CControlUI* pushed = nullptr;
    CControlUI* tipOwner = nullptr;
    INotifyUI* notifier = nullptr;
    CBaseWnd* owner = nullptr;
    HWND toolTip = nullptr;
    bool trackingLeave = false;
    bool keyboardFocusShown = false;
    std::map<std::wstring, HFONT> fonts;
    struct Image {
        HBITMAP bitmap = nullptr;
        int width = 0, height = 0;
    };
    std::map<std::wstring, Image> images;
};

// Colours and fonts.
DWORD ParseColor(const wchar_t* text);
HFONT GetFont(PaintManagerState* state, const std::wstring& face, int size, bool bold);
COLORREF ToColorRef(DWORD argb);

// Drawing (render.cpp).
void EnsureGdiplus();
// A 32-bit DIB section with the first row at the top.
HBITMAP CreateTopDownDib(int width, int height, void** bits);
void FillShape(HDC hdc, const RECT& rc, DWORD top, DWORD bottom, int round);
void StrokeShape(HDC hdc, const RECT& rc, DWORD color, int width, int round);
void DrawImageFile(HDC hdc, PaintManagerState* state, const std::wstring& path, const RECT& rc,
                   int round);
void DrawControlText(HDC hdc, PaintManagerState* state, const ControlData& d, const RECT& rc,
                     const std::wstring& text, DWORD color);

// Layout and invalidation (controls.cpp).
void RelayoutAfterChange(CControlUI* changed);
void SyncNativeWindows(CControlUI* root);
bool IsButton(CControlUI* control);
bool IsEdit(CControlUI* control);

// Paint manager helpers (paint_manager.cpp).
void SendNotify(CControlUI* sender, int type);
void SetFocusControl(CPaintManagerUI* manager, CControlUI* control, bool fromKeyboard);
void MoveFocus(PaintManagerState* state, bool backwards);
void UpdateToolTip(PaintManagerState* state, CControlUI* control);
void AttachRoot(CPaintManagerUI* manager, CControlUI* root);
void DetachRoot(CPaintManagerUI* manager);
void PaintWindow(PaintManagerState* state);
// Keys Enter, Escape, Tab and Space for the window; true when used.
bool HandleWindowKey(PaintManagerState* state, WPARAM key);

// Skin loading (skin_builder.cpp). Null when the file is missing or not well-formed.
struct SkinWindowInfo {
    int width = 0, height = 0;
};
CControlUI* BuildSkin(const std::wstring& path, IDialogBuilderCallback* callback,
                      SkinWindowInfo& info);
bool ParseInt4(const wchar_t* text, int out[4]);
HBRUSH EditColors(CEditUI* edit, HDC hdc);

// Window property that leads from an HWND to its CWindowWnd.
inline constexpr wchar_t kWindowProp[] = L"DuiLib.Window";

// Set while the message loop has already offered the current key to OnDefaultKey.
extern bool g_keyOfferedByLoop;

}  // namespace DuiLib
