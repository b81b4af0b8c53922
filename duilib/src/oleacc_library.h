// oleacc.dll (and oleaut32.dll for the texts it hands out) loaded on first use: only a
// screen reader or a test tool asks a window for its accessible object, and most runs
// never do, so start-up loads nothing for it.
#pragma once

#include <windows.h>
#include <oleacc.h>

namespace DuiLib {

struct OleaccFunctions {
    decltype(&::LresultFromObject) LresultFromObject = nullptr;
    decltype(&::CreateStdAccessibleObject) CreateStdAccessibleObject = nullptr;
    decltype(&::AccessibleObjectFromWindow) AccessibleObjectFromWindow = nullptr;
    decltype(&::SysAllocString) SysAllocString = nullptr;
};

// Loads both DLLs on the first call and keeps them for the life of the process. Null when
// one of them or of the functions is missing: the window then answers as a plain window.
const OleaccFunctions* LoadedOleacc();

}  // namespace DuiLib
