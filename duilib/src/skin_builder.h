// Skin loading: the control tree of a skin file.
#pragma once

#include <string>

#include "UIlib.h"

namespace DuiLib {

struct SkinWindowInfo {
    int width = 0, height = 0;  // the Window element's "size", for popup windows
};
// Null when the file is missing or not well-formed.
CControlUI* BuildSkin(const std::wstring& path, IDialogBuilderCallback* callback, SkinWindowInfo& info);

}  // namespace DuiLib
