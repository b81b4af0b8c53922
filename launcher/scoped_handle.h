// A kernel handle closed when it leaves scope.
#pragma once

#include <windows.h>

#include <utility>

class ScopedHandle {
public:
    ScopedHandle() = default;
    // INVALID_HANDLE_VALUE, which CreateFileW and CreateToolhelp32Snapshot return on failure, is
    // stored as null, so a single null test covers both failure values.
    explicit ScopedHandle(HANDLE h) : m_handle(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~ScopedHandle() { Reset(); }
    // The source is left empty, so only the new owner closes the handle.
    ScopedHandle(ScopedHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    HANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    // Closes the held handle before taking the new one; Reset() alone just closes it.
    void Reset(HANDLE h = nullptr) {
        if (m_handle) CloseHandle(m_handle);
        m_handle = h == INVALID_HANDLE_VALUE ? nullptr : h;
    }

private:
    HANDLE m_handle = nullptr;
};
