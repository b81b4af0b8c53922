/*
 * Loads crypt32.dll on first request and resolves the publisher-check functions by name; the first
 * call to Functions decides once whether the table is handed out, and the destructor frees the
 * module.
 */
#include "crypt32_library.h"

namespace {

template <class Function>
bool Resolve(HMODULE module, const char* name, Function& function) {
    // The cast through void* turns GetProcAddress's generic pointer into the exact function
    // pointer type.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
}

}  // namespace

Crypt32Library::Crypt32Library(std::wstring dllName) : m_dllName(std::move(dllName)) {}

Crypt32Library::~Crypt32Library() {
    if (m_module) FreeLibrary(m_module);
}

const Crypt32Functions* Crypt32Library::Functions() {
    if (m_tried) return m_loaded ? &m_functions : nullptr;
    m_tried = true;
    m_module = LoadLibraryW(m_dllName.c_str());
    if (!m_module) return nullptr;
    Crypt32Functions& f = m_functions;
    // The chain stops at the first missing name; the partly filled table is then never returned,
    // while the module stays loaded until destruction.
    m_loaded = Resolve(m_module, "CryptQueryObject", f.CryptQueryObject) &&
               Resolve(m_module, "CryptMsgGetParam", f.CryptMsgGetParam) &&
               Resolve(m_module, "CryptMsgClose", f.CryptMsgClose) &&
               Resolve(m_module, "CertFindCertificateInStore", f.CertFindCertificateInStore) &&
               Resolve(m_module, "CertFreeCertificateContext", f.CertFreeCertificateContext) &&
               Resolve(m_module, "CertCloseStore", f.CertCloseStore) &&
               Resolve(m_module, "CertGetNameStringW", f.CertGetNameStringW);
    return m_loaded ? &m_functions : nullptr;
}

Crypt32Library& SystemCrypt32() {
    static Crypt32Library library;
    return library;
}
