// A window's accessible client as a screen reader uses it: its children by id and by name.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <string>

inline VARIANT ChildId(long id) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// A child's name; empty when it has none.
inline std::wstring ChildName(IAccessible* client, long id) {
    BSTR name = nullptr;
    if (client->get_accName(ChildId(id), &name) != S_OK || !name) return L"";
    std::wstring text(name);
    SysFreeString(name);
    return text;
}

// The id of the child with this name; 0 when none has it.
inline long ChildNamed(IAccessible* client, const std::wstring& name) {
    long count = 0;
    client->get_accChildCount(&count);
    for (long id = 1; id <= count; ++id)
        if (ChildName(client, id) == name) return id;
    return 0;
}
