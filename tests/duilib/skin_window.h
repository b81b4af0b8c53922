// A plain DuiLib window showing one skin file, with its paint manager open to the tests.
#pragma once

#include <string>

#include "UIlib.h"

class SkinWindow : public DuiLib::CBaseWnd {
public:
    explicit SkinWindow(const wchar_t* skinFile) : m_skinFile(skinFile) {}
    DuiLib::CStdString GetSkinFile() override { return DuiLib::CStdString(m_skinFile.c_str()); }
    DuiLib::CPaintManagerUI& Manager() { return m_PaintManager; }

private:
    std::wstring m_skinFile;
};
