// What the window and the controls share about one paint manager: its window, its control
// tree, focus, mouse state, tooltip and drawing caches.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "UIlib.h"
#include "input.h"

namespace DuiLib {

struct ImageCache;
class ClientAccessible;

// The paint's back buffer: a band of the window, kept from one paint to the next.
struct PaintBuffer {
    PaintBuffer() = default;
    ~PaintBuffer() { Release(); }
    PaintBuffer(const PaintBuffer&) = delete;
    PaintBuffer& operator=(const PaintBuffer&) = delete;
    void Release();
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    int width = 0, rows = 0;
};
// Makes `buffer` a top-down 32-bit bitmap of width x rows in a DC compatible with `hdc`;
// false, and the buffer as it was, when it cannot be made (paint.cpp).
bool MakePaintBuffer(PaintBuffer& buffer, HDC hdc, int width, int rows);

// A change of one control's text painted over a kept copy of what lies beneath the control
// (text_repaint.cpp): a ticking countdown then costs its text, not the shapes and pictures
// under it.
struct TextRepaint {
    CControlUI* pending = nullptr;  // the update since the last paint is this control's text alone
    bool otherUpdate = false;       // something else was invalidated since the last paint
    CControlUI* stopAt = nullptr;   // while the copy is taken: the tree is painted up to here
    bool stopped = false;
    CControlUI* kept = nullptr;     // the control whose underlay `beneath` holds
    RECT keptRect{};
    PaintBuffer beneath;            // what lies under `kept`, at `keptRect`
    PaintBuffer scratch;            // the underlay with the control painted over it
};

// A control laid out beside the root, at a rectangle of its own (root_placement.cpp).
struct Backdrop {
    CControlUI* control;
    RECT rc;
};

struct PaintManagerState {
    static PaintManagerState* Of(const CPaintManagerUI* manager) { return manager ? manager->m_state : nullptr; }

    HWND hwnd = nullptr;
    int dpi = 96;  // the window's; 96 is scale 1
    CControlUI* root = nullptr;
    RECT rootRect{};  // empty: the whole client area
    std::vector<Backdrop> backdrops;
    InputState input;  // input.cpp
    CControlUI* tipOwner = nullptr;
    INotifyUI* notifier = nullptr;
    CBaseWnd* owner = nullptr;
    HWND toolTip = nullptr;
    std::map<std::wstring, HFONT> fonts;
    ImageCache* imageCache = nullptr;  // image_cache.cpp; freed by FreeImages
    PaintBuffer paintBuffer;
    TextRepaint textRepaint;
    ClientAccessible* accessible = nullptr;  // accessible_object.cpp; made on the first request
};

// Notifications (notify.cpp).
void SendNotify(CControlUI* sender, int type);
// The tooltip (tooltip.cpp): its text for the control under the mouse (null: none), its
// font and width at the window's DPI, its end.
void UpdateToolTip(PaintManagerState* state, CControlUI* control);
void ScaleToolTip(PaintManagerState* state);
void DestroyToolTip(PaintManagerState* state);
// The control tree of the window (paint_manager.cpp).
void AttachRoot(CPaintManagerUI* manager, CControlUI* root);
void DetachRoot(CPaintManagerUI* manager);
// Where the root and the backdrops lie (root_placement.cpp): the root's rectangle, both laid
// out, the backdrops drawn and freed.
RECT RootRect(PaintManagerState* state);
// The window's size changed: the root takes its rectangle anew where that moved it.
void FitRoot(PaintManagerState* state);
void PlaceRoot(PaintManagerState* state);
void PaintBackdrops(PaintManagerState* state, HDC hdc, const RECT& rcPaint);
void FreeBackdrops(PaintManagerState* state);
// Painting (paint.cpp): `area` of the client area into `hdc`; WM_PAINT's update; the whole
// client area into WM_PRINTCLIENT's DC.
void PaintArea(PaintManagerState* state, HDC hdc, const RECT& area);
// Everything the window shows over `area`, drawn into `hdc` in client coordinates: the
// background, the backdrops, the control tree.
void PaintLayers(PaintManagerState* state, HDC hdc, const RECT& area);
void PaintWindow(PaintManagerState* state);
void PrintClient(PaintManagerState* state, HDC hdc);
// Text repaints (text_repaint.cpp). An invalidation of the window: of `textOf`'s text alone,
// or (null) of anything else.
void NoteUpdate(PaintManagerState* state, CControlUI* textOf);
// Paints WM_PAINT's update when it is one control's text alone, over the control's kept
// underlay; false (and the underlay dropped) when the update is anything else.
bool PaintTextChange(PaintManagerState* state, HDC hdc, const RECT& area);
// Asked by a container before each child: true once the paint reached the control whose
// underlay is being taken, so that nothing from there on is painted.
bool PaintStopsAt(PaintManagerState* state, CControlUI* child);

// DPI (dpi.cpp). A length at 96 DPI at another DPI.
int ScaleByDpi(int value, int dpi);
// The window's DPI: GetDpiForWindow where the system has it, else its DC's LOGPIXELSY.
int WindowDpi(HWND hwnd);
int SystemDpi();
// Lays the window out again at a new DPI: sizes, fonts, the native edits, the tooltip.
void ApplyDpi(PaintManagerState* state, int dpi);

// Window property that leads from an HWND to its CWindowWnd (window.cpp).
inline constexpr wchar_t kWindowProp[] = L"DuiLib.Window";
// The CWindowWnd of an HWND (null for other windows), remembering the last one asked for.
CWindowWnd* WindowOf(HWND hwnd);

}  // namespace DuiLib
