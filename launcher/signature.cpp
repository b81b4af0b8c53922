/*
 * Reads the subject name of the certificate that signed a file's embedded signature and compares
 * it with the maker's two names, through crypt32 functions reached from a library object.
 * ReadSignerSubject goes from the file to the signed message and its store, then to the first
 * signer's information, that signer's certificate in the store, and the certificate's simple
 * display name. SignatureObjects owns each object acquired on the way, so every early return
 * releases them.
 */
#include "signature.h"

#include <windows.h>
#include <shlwapi.h>

#include <vector>

namespace {

// Everything one check acquires, released on every path.
struct SignatureObjects {
    explicit SignatureObjects(const Crypt32Functions& functions) : crypt32(functions) {}
    // Freed in reverse order of acquisition, so the certificate goes before the store that holds
    // it.
    ~SignatureObjects() {
        if (signerInfo) LocalFree(signerInfo);
        if (certificate) crypt32.CertFreeCertificateContext(certificate);
        if (store) crypt32.CertCloseStore(store, 0);
        if (message) crypt32.CryptMsgClose(message);
    }
    SignatureObjects(const SignatureObjects&) = delete;
    SignatureObjects& operator=(const SignatureObjects&) = delete;

    const Crypt32Functions& crypt32;
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    PCMSG_SIGNER_INFO signerInfo = nullptr;
    PCCERT_CONTEXT certificate = nullptr;
};

}  // namespace

bool ReadSignerSubject(const std::wstring& path, std::wstring& subject, Crypt32Library& crypt32) {
    // A missing path or a folder fails before crypt32 is touched.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    if (PathIsDirectoryW(path.c_str())) return false;

    // Without crypt32 no signer can be read: the check fails as a failed query would.
    const Crypt32Functions* functions = crypt32.Functions();
    if (!functions) return false;
    const Crypt32Functions& f = *functions;
    SignatureObjects objects(f);
    DWORD encoding = 0, contentType = 0, formatType = 0;
    if (!f.CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                            CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &contentType, &formatType,
                            &objects.store, &objects.message, nullptr))
        return false;

    DWORD size = 0;
    // The first call, with no buffer, only asks for the size; the second fills a zeroed LocalAlloc
    // block of that size, which the destructor frees with LocalFree.
    if (!f.CryptMsgGetParam(objects.message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size)) return false;
    objects.signerInfo = static_cast<PCMSG_SIGNER_INFO>(LocalAlloc(LPTR, size));
    if (!objects.signerInfo) return false;
    if (!f.CryptMsgGetParam(objects.message, CMSG_SIGNER_INFO_PARAM, 0, objects.signerInfo, &size)) return false;

    CERT_INFO certInfo = {};
    certInfo.Issuer = objects.signerInfo->Issuer;
    certInfo.SerialNumber = objects.signerInfo->SerialNumber;
    objects.certificate = f.CertFindCertificateInStore(objects.store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING,
                                                       0, CERT_FIND_SUBJECT_CERT, &certInfo, nullptr);
    if (!objects.certificate) return false;

    // The length counts the terminating null, so a name of n characters gives n + 1 and the vector
    // holds the name with its terminator.
    DWORD length = f.CertGetNameStringW(objects.certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (length == 0) return false;
    std::vector<wchar_t> name(length, L'\0');
    if (f.CertGetNameStringW(objects.certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), length) == 0)
        return false;
    subject.assign(name.data());
    return true;
}

bool IsMakerSigned(const std::wstring& path, Crypt32Library& crypt32) {
    std::wstring subject;
    if (!ReadSignerSubject(path, subject, crypt32)) return false;
    return subject == kMakerNameEnglish || subject == kMakerNameChinese;
}
