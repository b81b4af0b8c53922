// A plain DuiLib window showing one skin file, with its paint manager open to the tests.
#pragma once

#include <string>
#include <vector>

#include "UIlib.h"

class SkinWindow : public DuiLib::CBaseWnd {
public:
    explicit SkinWindow(const wchar_t* skinFile) : m_skinFile(skinFile) {}
    DuiLib::CStdString GetSkinFile() override { return DuiLib::CStdString(m_skinFile.c_str()); }
    DuiLib::CPaintManagerUI& Manager() { return m_PaintManager; }

private:
    std::wstring m_skinFile;
};

// A skin window that keeps the clicks it is told about and counts the left button and key
// releases that reach it: once a release is counted and handled, its input has had its say.
class CountingWindow : public SkinWindow {
public:
    using SkinWindow::SkinWindow;
    void Notify(DuiLib::TNotifyUI& msg) override {
        if (msg.nType == DuiLib::kNotifyClick) clicks.push_back(msg.pSender);
        SkinWindow::Notify(msg);
    }
    LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool& handled) override {
        if (uMsg == WM_LBUTTONUP) ++buttonUps;
        if (uMsg == WM_KEYUP) ++keyUps;
        handled = false;
        return 0;
    }
    std::vector<DuiLib::CControlUI*> clicks;
    int buttonUps = 0;
    int keyUps = 0;
};
