// crypt32.dll loaded on first use: only the publisher checks need it, and a plain start of
// the kid desktop makes none.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string>

// The crypt32 functions the publisher check calls.
struct Crypt32Functions {
    decltype(&::CryptQueryObject) CryptQueryObject = nullptr;
    decltype(&::CryptMsgGetParam) CryptMsgGetParam = nullptr;
    decltype(&::CryptMsgClose) CryptMsgClose = nullptr;
    decltype(&::CertFindCertificateInStore) CertFindCertificateInStore = nullptr;
    decltype(&::CertFreeCertificateContext) CertFreeCertificateContext = nullptr;
    decltype(&::CertCloseStore) CertCloseStore = nullptr;
    decltype(&::CertGetNameStringW) CertGetNameStringW = nullptr;
};

class Crypt32Library {
public:
    explicit Crypt32Library(std::wstring dllName = L"crypt32.dll");
    ~Crypt32Library();
    Crypt32Library(const Crypt32Library&) = delete;
    Crypt32Library& operator=(const Crypt32Library&) = delete;

    // Loads the DLL on the first call. Null when it or one of the functions is missing;
    // a failed load is tried once only.
    const Crypt32Functions* Functions();

private:
    std::wstring m_dllName;
    HMODULE m_module = nullptr;
    Crypt32Functions m_functions;
    bool m_tried = false;
    bool m_loaded = false;
};

// The process's crypt32.dll.
Crypt32Library& SystemCrypt32();
