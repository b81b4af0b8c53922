// The named mutex by which a program tells that one instance of it already runs.
#pragma once

#include <windows.h>

// Creates the marker; false when another process holds it already. The handle stays open
// until the process ends, unowned so that it never counts as abandoned.
bool MarkRunningInstance(const wchar_t* name);
