// Publisher check on real executables: copies of the stand-in signed at build time with
// throwaway certificates of chosen subjects (bin/signed/<case>/standin.exe).
#include <gtest/gtest.h>

#include <string>

#include "signature.h"
#include "test_support.h"

namespace {

using testing_support::BinPath;

struct SignatureCase {
    const wchar_t* path;     // relative to bin
    const wchar_t* subject;  // nullptr: no subject can be read
    bool makerSigned;
};

std::ostream& operator<<(std::ostream& out, const SignatureCase& c) {
    return out << testing::PrintToString(std::wstring(c.path));
}

const SignatureCase kCases[] = {
    // The maker's two names.
    {L"signed\\english\\standin.exe", L"Quorvex Software Technology Co., Ltd.", true},
    {L"signed\\chinese\\standin.exe", L"Quorvex", true},
    {L"signed\\english\\..\\chinese\\standin.exe", L"Quorvex", true},
    // Only the exact names pass: no case folding, trimming or partial match.
    {L"signed\\lowercase\\standin.exe", L"quorvex software technology co., ltd.", false},
    {L"signed\\uppercase\\standin.exe", L"QUORVEX", false},
    {L"signed\\trailing-blank\\standin.exe", L"Quorvex ", false},
    {L"signed\\english-trailing-blank\\standin.exe", L"Quorvex Software Technology Co., Ltd. ", false},
    {L"signed\\leading-blank\\standin.exe", L" Quorvex", false},
    {L"signed\\prefixed\\standin.exe", L"Not Quorvex", false},
    {L"signed\\suffixed\\standin.exe", L"Quorvex Software Technology Co., Ltd. Shenzhen Branch", false},
    {L"signed\\english-no-period\\standin.exe", L"Quorvex Software Technology Co., Ltd", false},
    {L"signed\\other\\standin.exe", L"Example Games Ltd.", false},
    // No trust decision: an expired certificate or a file changed after signing still passes.
    {L"signed\\expired\\standin.exe", L"Quorvex Software Technology Co., Ltd.", true},
    {L"signed\\appended\\standin.exe", L"Quorvex Software Technology Co., Ltd.", true},
    {L"signed\\patched\\standin.exe", L"Quorvex Software Technology Co., Ltd.", true},
    // Nothing to read.
    {L"standin.exe", nullptr, false},
    {L"signed", nullptr, false},
    {L"signed\\english", nullptr, false},
    {L"signed\\missing\\standin.exe", nullptr, false},
    {L"", nullptr, false},
};

class SignatureTest : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(SignatureTest, ReadsTheSubjectAndComparesItExactly) {
    const SignatureCase& c = GetParam();
    const std::wstring path = *c.path ? BinPath(c.path) : std::wstring();

    std::wstring subject = L"(untouched)";
    bool read = ReadSignerSubject(path, subject);
    if (c.subject) {
        EXPECT_TRUE(read);
        EXPECT_EQ(subject, std::wstring(c.subject));
    } else {
        EXPECT_FALSE(read);
        EXPECT_EQ(subject, L"(untouched)");
    }
    EXPECT_EQ(IsMakerSigned(path), c.makerSigned);
}

INSTANTIATE_TEST_SUITE_P(Executables, SignatureTest, ::testing::ValuesIn(kCases));

// crypt32.dll is loaded on first use; when that fails, the check fails as a failed query
// would, so that nothing unchecked starts.
TEST(SignatureWithoutCrypt32, AFailedLoadFailsTheCheckOfAMakerSignedFile) {
    const std::wstring path = BinPath(L"signed\\english\\standin.exe");
    // A DLL that does not exist, and one that exists but lacks the functions.
    for (const wchar_t* dll : {L"no-such-crypt32.dll", L"shlwapi.dll"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(dll)));
        Crypt32Library missing(dll);
        std::wstring subject = L"(untouched)";
        EXPECT_FALSE(ReadSignerSubject(path, subject, missing));
        EXPECT_EQ(subject, L"(untouched)");
        EXPECT_FALSE(IsMakerSigned(path, missing));
        EXPECT_EQ(missing.Functions(), nullptr);
    }
    Crypt32Library real(L"crypt32.dll");
    std::wstring subject;
    EXPECT_TRUE(ReadSignerSubject(path, subject, real));
    EXPECT_EQ(subject, kMakerNameEnglish);
    EXPECT_TRUE(IsMakerSigned(path, real));
}

}  // namespace
