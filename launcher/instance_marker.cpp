/*
 * A named mutex whose existence, not ownership, marks a running instance; the handle is kept open.
 */
#include "instance_marker.h"

bool MarkRunningInstance(const wchar_t* name) {
    SetLastError(ERROR_SUCCESS);
    HANDLE marker = CreateMutexW(nullptr, TRUE, name);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        if (marker) CloseHandle(marker);
        return false;
    }
    if (marker) ReleaseMutex(marker);
    return true;
}
