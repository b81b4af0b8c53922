// Publisher check: who signed an executable (embedded Authenticode signature).
#pragma once

#include <string>

#include "crypt32_library.h"

constexpr wchar_t kMakerNameEnglish[] = L"Quorvex Software Technology Co., Ltd.";
constexpr wchar_t kMakerNameChinese[] = L"Quorvex";

// Simple display name of the first signer's certificate subject. False, with `subject`
// untouched, when it cannot be read, crypt32 failing to load included.
bool ReadSignerSubject(const std::wstring& path, std::wstring& subject,
                       Crypt32Library& crypt32 = SystemCrypt32());

// True when the executable's signer subject is exactly one of the maker's names.
// A name comparison only: no trust decision is made.
bool IsMakerSigned(const std::wstring& path, Crypt32Library& crypt32 = SystemCrypt32());
