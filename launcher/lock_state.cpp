/*
 * Opens or creates the named section and auto-reset event shared by desktop and guardian, mapping
 * the section as one LockRecord; EnterDesktop writes the identifier before signaling, so a woken
 * guardian reads it.
 */
#include "lock_state.h"

namespace {

constexpr wchar_t kSectionName[] = L"ZelvoTamselLockState";
constexpr wchar_t kDesktopEnteredName[] = L"ZelvoTamselDesktopEntered";

}  // namespace

LockState::LockState()
    : m_section(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LockRecord), kSectionName)),
      m_desktopEntered(CreateEventW(nullptr, FALSE, FALSE, kDesktopEnteredName)) {
    if (m_section)
        m_record = static_cast<LockRecord*>(MapViewOfFile(m_section.get(), FILE_MAP_WRITE, 0, 0, sizeof(LockRecord)));
}

LockState::~LockState() {
    if (m_record) UnmapViewOfFile(m_record);
}

void LockState::EnterDesktop(DWORD processId) {
    if (m_record) InterlockedExchange(&m_record->desktopProcessId, static_cast<LONG>(processId));
    if (m_desktopEntered) SetEvent(m_desktopEntered.get());
}
