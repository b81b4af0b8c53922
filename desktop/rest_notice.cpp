// The rest notice: a small topmost window drawn from its own skin in a corner of the primary
// monitor's work area.
#include "rest_notice.h"

#include "UIlib.h"

namespace a {

namespace {

constexpr wchar_t kSkinFile[] = L"\\xml\\restnotice.xml";

// The skin paints the notice's corners in this colour; the system leaves those pixels out,
// so the notice looks round over the window beneath. It must match the skin's root colour
// and appear nowhere else in it.
constexpr COLORREF kCornerKey = RGB(0xFE, 0xB6, 0x4C);

// Distance from the work area's edges, in 96-DPI pixels.
constexpr int kMargin = 24;

}  // namespace

RestNoticeText MakeRestNoticeText(int secondsLeft, bool chinese) {
    RestNoticeText text;
    // The real time left, to the nearest minute, never a threshold.
    const int minutes = (secondsLeft + 30) / 60;
    if (chinese) {
        text.headline = secondsLeft < 60 ? L"不到 1 分钟" : L"还剩 " + std::to_wstring(minutes) + L" 分钟";
        text.line = L"然后就该休息一下啦～";
        text.sentence = text.headline + L"，" + text.line;
    } else {
        text.headline = secondsLeft < 60  ? L"Less than a minute left"
                        : minutes == 1    ? L"1 minute left"
                                          : std::to_wstring(minutes) + L" minutes left";
        text.line = L"then it's time for a rest.";
        text.sentence = text.headline + L", " + text.line;
    }
    return text;
}

class RestNoticeWindow : public DuiLib::CBaseWnd {
public:
    DuiLib::CStdString GetSkinFile() override { return DuiLib::CStdString(kSkinFile); }

    // False when the skin lacks the notice's labels.
    bool SetText(const RestNoticeText& text) {
        DuiLib::CControlUI* headline = m_PaintManager.FindControl(L"lblNoticeTime");
        DuiLib::CControlUI* line = m_PaintManager.FindControl(L"lblNoticeLine");
        if (!headline || !line) return false;
        headline->SetText(text.headline.c_str());
        line->SetText(text.line.c_str());
        SetWindowTextW(GetHWND(), text.sentence.c_str());
        return true;
    }

    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) override {
        bHandled = FALSE;
        if (uMsg == WM_TIMER && wParam == kRestNoticeTimerId) {
            bHandled = TRUE;
            DestroyWindow(GetHWND());
        } else if (uMsg == WM_MOUSEACTIVATE) {
            bHandled = TRUE;
            return MA_NOACTIVATE;
        }
        return 0;
    }

protected:
    // RestNotice owns the object; the window may go before it.
    void OnFinalMessage(HWND) override {}
};

RestNotice::RestNotice() = default;

RestNotice::~RestNotice() { Close(); }

void RestNotice::Show(int secondsLeft, bool chinese) {
    if (m_window && !m_window->GetHWND()) m_window.reset();  // went away by itself
    if (!m_window) {
        auto window = std::make_unique<RestNoticeWindow>();
        // No owner: an owned topmost window would lift the desktop over the browser.
        const HWND hwnd = window->CreateWnd(nullptr, L"", kRestNoticeClass, DuiLib::kWindowPopup);
        if (!hwnd) return;
        m_window = std::move(window);
        // Above everything, never active, no taskbar button, and clicks go to the window
        // beneath (a layered window is transparent to the mouse with WS_EX_TRANSPARENT).
        SetWindowLongW(hwnd, GWL_EXSTYLE,
                       WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT);
        SetLayeredWindowAttributes(hwnd, kCornerKey, 255, LWA_COLORKEY);
    }
    const HWND hwnd = m_window->GetHWND();
    if (!m_window->SetText(MakeRestNoticeText(secondsLeft, chinese))) {
        Close();
        return;
    }

    // The skin's size (scaled with the DPI by the library when it does so); the margin by
    // the system's DPI, in device pixels like the work area.
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    RECT work = {};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const int margin = MulDiv(kMargin, DuiLib::CPaintManagerUI::GetSystemDpi(), 96);
    const int x = work.right - margin - (rc.right - rc.left);
    const int y = work.bottom - margin - (rc.bottom - rc.top);
    SetWindowPos(hwnd, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(hwnd, nullptr, FALSE);
    SetTimer(hwnd, kRestNoticeTimerId, kRestNoticeShowMs, nullptr);
}

void RestNotice::Close() {
    if (m_window && m_window->GetHWND()) DestroyWindow(m_window->GetHWND());
    m_window.reset();
}

}  // namespace a
