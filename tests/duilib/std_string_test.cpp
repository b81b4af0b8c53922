// CStdString: formatting with the Windows meaning of wide formats, trimming, comparison.
#include <gtest/gtest.h>

#include "UIlib.h"

using DuiLib::CStdString;

// Each case pads minutes and seconds to two digits but leaves hours unpadded and unbounded, and
// the value returned by Format must equal the length of the result: 10, 5 and 9 give "10:05:09",
// eight characters, and 123 hours give "123:59:59".
TEST(StdString, FormatsCountdownsAndWideStrings) {
    struct Case {
        const wchar_t* expected;
        int h, m, s;
    } cases[] = {{L"1:00:00", 1, 0, 0}, {L"10:05:09", 10, 5, 9}, {L"123:59:59", 123, 59, 59}};
    for (const Case& c : cases) {
        CStdString text;
        int length = text.Format(L"%d:%02d:%02d", c.h, c.m, c.s);
        EXPECT_STREQ(c.expected, text.GetData());
        EXPECT_EQ(static_cast<int>(wcslen(c.expected)), length);
    }
    CStdString text;
    // Padding also applies to the first field when it is asked for: 0 and 7 give "00:07".
    text.Format(L"%02d:%02d", 0, 7);
    EXPECT_STREQ(L"00:07", text.GetData());
    // With a wide format string, %s takes a wide argument here, so non-ASCII characters pass into
    // the result unchanged.
    text.Format(L"[%s]", L"密码 wide");
    EXPECT_STREQ(L"[密码 wide]", text.GetData());
}

// Two 5000-character parts and the dash make 10001 characters, with the dash at index 5000, so
// output cut short by a fixed buffer would show up as a wrong length or a wrong character there.
TEST(StdString, FormatsLongTextWithoutTruncation) {
    std::wstring part(5000, L'x');
    CStdString text;
    text.Format(L"%s-%s", part.c_str(), part.c_str());
    EXPECT_EQ(10001, text.GetLength());
    EXPECT_EQ(L'-', text.GetAt(5000));
}

TEST(StdString, TrimRemovesWhiteSpaceAtBothEndsOnly) {
    struct Case {
        const wchar_t* input;
        const wchar_t* expected;
    } cases[] = {
        {L"", L""},
        {L"   ", L""},
        {L"abc", L"abc"},
        {L"  abc  ", L"abc"},
        {L"\t\r\n abc def \n", L"abc def"},
        {L"\x3000" L"密码\x3000", L"密码"},  // ideographic space counts as white space
        {L" a b ", L"a b"},
    };
    // Both the text and the stored length are checked, so a trim that moves the terminator without
    // updating the length still fails.
    for (const Case& c : cases) {
        CStdString text(c.input);
        text.Trim();
        EXPECT_STREQ(c.expected, text.GetData()) << "input \"" << testing::PrintToString(std::wstring(c.input)) << "\"";
        EXPECT_EQ(static_cast<int>(wcslen(c.expected)), text.GetLength());
    }
}

TEST(StdString, ComparesExactly) {
    CStdString pwd(L"qz740391");
    EXPECT_TRUE(pwd == L"qz740391");
    // Comparison with a literal is case-sensitive and counts every character, so a trailing space
    // or one character fewer makes the strings differ.
    EXPECT_FALSE(pwd == L"QZ740391");
    EXPECT_FALSE(pwd == L"qz740391 ");
    EXPECT_FALSE(pwd == L"qz74039");
    EXPECT_TRUE(pwd != L"qz74039");
    EXPECT_TRUE(pwd == CStdString(L"qz740391"));
    EXPECT_TRUE(pwd != CStdString(L"qz740392"));
    // Embedded zeros count for the string-to-string comparison.
    EXPECT_FALSE(CStdString(L"ab\0c", 4) == CStdString(L"ab\0d", 4));
    // An empty string equals an empty literal, and one built from nullptr equals a default-built
    // one.
    EXPECT_TRUE(CStdString() == L"");
    EXPECT_TRUE(CStdString(nullptr) == CStdString());
}

TEST(StdString, ConcatenatesAndCopies) {
    CStdString folder(L"C:\\Program\\");
    CStdString exe = folder + L"..\\Zelvo.exe";
    EXPECT_STREQ(L"C:\\Program\\..\\Zelvo.exe", exe.GetData());
    EXPECT_STREQ(L"C:\\Program\\", folder.GetData());
    CStdString skin = folder + CStdString(L"skin");
    EXPECT_STREQ(L"C:\\Program\\skin", static_cast<const wchar_t*>(skin));
    skin.Append(L"\\xml");
    skin += L"\\a.xml";
    EXPECT_STREQ(L"C:\\Program\\skin\\xml\\a.xml", skin.GetData());
    CStdString self(L"abc");
    self = self;
    // The source pointer lies inside the buffer being appended to, so Append must read it before
    // it grows or overwrites that buffer; the expected result is "abcabc".
    self.Append(self.GetData());  // appending its own buffer
    EXPECT_STREQ(L"abcabc", self.GetData());
    CStdString empty;
    EXPECT_TRUE(empty.IsEmpty());
    // Even an empty string returns a non-null, zero-terminated buffer, so callers may read
    // GetData()[0] without a null check.
    ASSERT_NE(nullptr, empty.GetData());
    EXPECT_EQ(L'\0', empty.GetData()[0]);
    self.Empty();
    EXPECT_TRUE(self.IsEmpty());
}

TEST(StdString, NoTextWithALengthIsEmpty) {
    // A null pointer gives an empty string whatever length comes with it: negative, zero or large.
    for (int length : {-1, 0, 1, 7, 4096}) {
        SCOPED_TRACE(length);
        CStdString text(nullptr, length);
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_EQ(0, text.GetLength());
        EXPECT_STREQ(L"", text.GetData());
    }
    // A real text with a length still takes that many characters.
    EXPECT_STREQ(L"Zel", CStdString(L"Zelvo", 3).GetData());
}
