// Where the library finds its files: the module it draws for, that module's folder, and the
// skin folder.
#include <string>

#include "UIlib.h"

namespace DuiLib {

namespace {

HINSTANCE g_instance = nullptr;
std::wstring g_resourcePath;

}  // namespace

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

}  // namespace DuiLib
