// Shows the product skin full screen in one of the desktop's modes, for screenshots:
//   render_skin.exe use|rest [seconds] [en]
// "en" puts in the English texts that the desktop sets for other UI languages.
// The window closes itself after the given seconds (default 5).
#include <windows.h>

#include <cwchar>

#include "UIlib.h"

using namespace DuiLib;

namespace {

class SkinWindow : public CBaseWnd {
public:
    SkinWindow(bool rest, bool english) : m_rest(rest), m_english(english) {}
    // Posting the quit message here ends the MessageLoop in wWinMain once the window is destroyed,
    // so the process exits after closing.
    ~SkinWindow() override { PostQuitMessage(0); }

    CStdString GetSkinFile() override { return CStdString(L"\\xml\\desktopframe.xml"); }

    void InitWindow() override {
        // Sizing to the virtual screen covers every monitor, and HWND_BOTTOM keeps the window
        // under other programs' windows.
        SetWindowPos(m_hWnd, HWND_BOTTOM, 0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN),
                     GetSystemMetrics(SM_CYVIRTUALSCREEN), SWP_SHOWWINDOW);
        // Each use/rest pair gets opposite visibility, so exactly one countdown layout and one
        // button of the pair shows.
        Show(L"lytUseTimer", !m_rest);
        Show(L"lytRestTimer", m_rest);
        Show(L"btnOk", !m_rest);
        Show(L"btnOkRest", m_rest);
        SetText(L"lblUseTimer", L"29:59");
        SetText(L"lblRestTimer", L"04:59");
        if (!m_rest) SetText(L"lblError", L"默认密码：480917 (Zelvo-安全设置-修改密码修改)");
        // The English texts replace the ones set above, which is why lblError is set again at the
        // end of this block.
        if (m_english) {
            if (auto* edit = static_cast<CEditUI*>(m_PaintManager.FindControl(L"ebPwd"))) edit->SetTipText(L"Password");
            SetText(L"lblRestTimerTip", L"Rest Countdown");
            SetText(L"btnOk", L"Exit desktop");
            SetText(L"btnOkRest", L"Turn off rest countdown");
            SetText(L"lblUseTimerTip", L"Using countdown:");
            SetText(L"lblHello", L"Hello, little friend!");
            SetText(L"lblQuestion", L"Where shall we go today?");
            SetText(L"btnBrowserSys", L"Go online!");
            SetText(L"lblHint", L"Play a little, then rest your eyes!");
            SetText(L"lblRestHint", L"Close your eyes, look far away and stretch!");
            SetText(L"lblParents", L"Parents");
            Show(L"lblQuestionEn", false);
            Show(L"lblRestHintEn", false);
            if (!m_rest) SetText(L"lblError", L"Default: 480917 (Zelvo-Safe Setting-Password Change)");
        }
    }

    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) override {
        // Id 7 matches the SetTimer call in wWinMain. bHandled stays FALSE so the base window
        // still handles every message, including this timer.
        if (uMsg == WM_TIMER && wParam == 7) Close(IDCLOSE);
        bHandled = FALSE;
        return 0;
    }

private:
    // Show and SetText both skip names the skin lacks, so a missing control changes nothing.
    void Show(const wchar_t* name, bool visible) {
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetVisible(visible);
    }
    void SetText(const wchar_t* name, const wchar_t* text) {
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetText(text);
    }
    bool m_rest;
    bool m_english;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // Any first argument other than "rest" gives use mode. "en" counts only as the fourth
    // argument: in "render_skin.exe rest en", argv[2] is "en", which _wtoi reads as 0 seconds, and
    // English stays off.
    bool rest = argc > 1 && wcscmp(argv[1], L"rest") == 0;
    int seconds = argc > 2 ? _wtoi(argv[2]) : 5;
    bool english = argc > 3 && wcscmp(argv[3], L"en") == 0;
    LocalFree(argv);

    CPaintManagerUI::SetInstance(instance);
    CStdString skin = CPaintManagerUI::GetInstancePath() + L"skin";
    CPaintManagerUI::SetResourcePath(skin);
    auto* window = new SkinWindow(rest, english);
    HWND hwnd = window->CreateWnd(nullptr, L"Skin preview", L"kid_float", kWindowDesktop);
    if (!hwnd) return 1;
    window->ShowWnd(true, false, 0, 0, 0, -1, -1);
    // A count of zero or less falls back to 5000 ms. For example, 3 gives 3000 ms.
    SetTimer(hwnd, 7, seconds > 0 ? seconds * 1000 : 5000, nullptr);
    CPaintManagerUI::MessageLoop();
    return 0;
}
