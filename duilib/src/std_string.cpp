// CStdString: a wide string whose memory stays inside the DLL.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "UIlib.h"

namespace DuiLib {

// A null m_data stands for the empty string, and GetData turns it into "".
CStdString::CStdString() : m_data(nullptr), m_length(0) {}

CStdString::CStdString(const wchar_t* text) : m_data(nullptr), m_length(0) {
    Assign(text, -1);
}

CStdString::CStdString(const wchar_t* text, int length) : m_data(nullptr), m_length(0) {
    Assign(text, length);
}

CStdString::CStdString(const CStdString& other) : m_data(nullptr), m_length(0) {
    // Copies m_length characters rather than stopping at a zero, so any zero characters inside the
    // string are kept.
    Assign(other.GetData(), other.m_length);
}

CStdString::~CStdString() { delete[] m_data; }

CStdString& CStdString::operator=(const CStdString& other) {
    if (this != &other) Assign(other.GetData(), other.m_length);
    return *this;
}

CStdString& CStdString::operator=(const wchar_t* text) {
    Assign(text, -1);
    return *this;
}

// length -1: up to the terminating zero. The source may point into our own buffer.
void CStdString::Assign(const wchar_t* text, int length) {
    if (!text) {
        // No text has no characters, whatever length came with it.
        text = L"";
        length = 0;
    }
    if (length < 0) length = static_cast<int>(wcslen(text));
    wchar_t* copy = new wchar_t[length + 1];
    wmemcpy(copy, text, length);
    copy[length] = L'\0';
    delete[] m_data;
    m_data = copy;
    m_length = length;
}

int CStdString::GetLength() const { return m_length; }
bool CStdString::IsEmpty() const { return m_length == 0; }
void CStdString::Empty() { Assign(L"", 0); }
const wchar_t* CStdString::GetData() const { return m_data ? m_data : L""; }
CStdString::operator const wchar_t*() const { return GetData(); }

// An index out of range gives L'\0' instead of failing.
wchar_t CStdString::GetAt(int index) const {
    return (index >= 0 && index < m_length) ? m_data[index] : L'\0';
}

// Every append allocates exactly the new length plus one, with no spare room. A null or empty text
// leaves the buffer untouched.
void CStdString::Append(const wchar_t* text) {
    if (!text || !*text) return;
    int extra = static_cast<int>(wcslen(text));
    wchar_t* joined = new wchar_t[m_length + extra + 1];
    wmemcpy(joined, GetData(), m_length);
    wmemcpy(joined + m_length, text, extra);
    joined[m_length + extra] = L'\0';
    delete[] m_data;
    m_data = joined;
    m_length += extra;
}

CStdString& CStdString::operator+=(const wchar_t* text) {
    Append(text);
    return *this;
}

CStdString CStdString::operator+(const wchar_t* text) const {
    CStdString result(*this);
    result.Append(text);
    return result;
}

// Appends other only up to its first zero character.
CStdString CStdString::operator+(const CStdString& other) const {
    CStdString result(*this);
    result.Append(other.GetData());
    return result;
}

// A null text compares equal to an empty string. The comparison stops at the first zero on either
// side.
bool CStdString::operator==(const wchar_t* text) const {
    return wcscmp(GetData(), text ? text : L"") == 0;
}
bool CStdString::operator!=(const wchar_t* text) const { return !(*this == text); }
bool CStdString::operator==(const CStdString& other) const {
    // The lengths are compared first, then every character, so zero characters inside the strings
    // count.
    return m_length == other.m_length && wmemcmp(GetData(), other.GetData(), m_length) == 0;
}
bool CStdString::operator!=(const CStdString& other) const { return !(*this == other); }

// The msvcrt functions keep the Windows meaning of %s (a wide string in a wide format),
// which the callers expect, whatever the C++ runtime's own printf flavour is.
int CStdString::Format(const wchar_t* format, ...) {
    // Takes two passes. _vscwprintf counts the characters without the terminator, and the copied
    // va_list is needed because a list used once cannot be read again. For "%d" with 42, needed is
    // 2 and the buffer holds 3. On any failure the string becomes empty and 0 is returned.
    if (!format) {
        Empty();
        return 0;
    }
    va_list args;
    va_start(args, format);
    va_list counting;
    va_copy(counting, args);
    int needed = _vscwprintf(format, counting);
    va_end(counting);
    if (needed < 0) {
        va_end(args);
        Empty();
        return 0;
    }
    wchar_t* buffer = new wchar_t[needed + 1];
    int written = _vsnwprintf(buffer, needed + 1, format, args);
    va_end(args);
    if (written < 0) written = 0;
    buffer[written] = L'\0';
    delete[] m_data;
    m_data = buffer;
    m_length = written;
    return m_length;
}

void CStdString::Trim() {
    const wchar_t* text = GetData();
    int begin = 0;
    int end = m_length;
    while (begin < end && iswspace(text[begin])) ++begin;
    while (end > begin && iswspace(text[end - 1])) --end;
    // Nothing to trim returns without reallocating. An all-space string ends with begin equal to
    // end and becomes empty.
    if (begin == 0 && end == m_length) return;
    Assign(text + begin, end - begin);
}

}  // namespace DuiLib
