// MD5 against RFC 1321 and reference digests, and the UTF-8 bytes of typed passwords.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "md5.h"

namespace {

using a::Md5HexDigest;
using a::PasswordDigest;

// Bytes (i * 7 + 3) mod 256: a message that is not one byte repeated.
std::string Pattern(size_t length) {
    // The string is sized first and then each byte is overwritten, so the length is exact and
    // embedded zero bytes are kept.
    std::string bytes(length, '\0');
    // Index 37 gives 37 * 7 + 3 = 262, which wraps to 6; 7 is odd, so the pattern repeats only
    // every 256 bytes.
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + 3) % 256);
    return bytes;
}

// Each byte becomes two lowercase digits, so 0x02 gives "02"; the 33rd char holds the zero that
// sprintf writes after the 32nd digit.
std::string Hex(const uint8_t digest[16]) {
    char text[33] = {};
    for (int i = 0; i < 16; ++i) sprintf(text + 2 * i, "%02x", digest[i]);
    return text;
}

// The message is a std::string so that Pattern results and zero bytes fit; the digest is compared
// as lowercase hex.
struct DigestCase {
    std::string message;
    const char* digest;
};

TEST(Md5HexDigest, Rfc1321TestSuite) {
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "9098b617171e5464c43a69093fed6963"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The streamed message names the failing case in the test output.
    for (const auto& c : cases) EXPECT_EQ(Md5HexDigest(c.message), c.digest) << c.message;
}

// Lengths around the padding (56) and block (64) boundaries.
const DigestCase kBoundaryCases[] = {
    {Pattern(55), "52c0e574e1198de5fe3f8f11440dcb1b"},
    {Pattern(56), "46c9907fc908ee68b1e7b8e71286a518"},
    {Pattern(63), "a62f6d59e837867693f042f5b8f5a236"},
    {Pattern(64), "7160b8fb5e9e4023d549c3971fbaeead"},
    {Pattern(65), "70bd662e7aefbda85a0f7244167b7897"},
    {Pattern(128), "10b2da1a82f16d99a81a7203fe9f02cb"},
    {Pattern(1000), "10046f077f2082ac19676b8079f1cb1a"},
};

// 55 bytes leave room in one 64-byte block for the 0x80 byte and the 8-byte length, while 56 need
// a second block (56 + 1 + 8 = 65); 64 fills a block exactly and 65 spills one byte.
TEST(Md5HexDigest, BlockAndPaddingBoundaries) {
    for (const auto& c : kBoundaryCases)
        EXPECT_EQ(Md5HexDigest(c.message), c.digest) << c.message.size() << " bytes";
}

// Each split sums to 1000; the first is 1 + 2 + … + 233 = 608, plus 392. Zero-length pieces and
// pieces that straddle block edges must not change the result.
TEST(Md5Update, UnevenPiecesGiveTheSameDigest) {
    const std::vector<std::vector<int>> splits = {
        {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 392},
        {63, 1, 64, 65, 127, 129, 551},
        {0, 1000},
        {999, 1},
        {56, 8, 64, 872},
    };
    const std::string message = Pattern(1000);
    for (const auto& split : splits) {
        a::Md5Context context;
        a::Md5Init(&context);
        size_t offset = 0;
        for (int piece : split) {
            a::Md5Update(&context, reinterpret_cast<const uint8_t*>(message.data()) + offset, piece);
            offset += static_cast<size_t>(piece);
        }
        // Guards the table itself: a split that does not add up to 1000 would test a different
        // message.
        ASSERT_EQ(offset, message.size());
        uint8_t digest[16];
        a::Md5Final(digest, &context);
        // The expected value is the digest of Pattern(1000) from the boundary table.
        EXPECT_EQ(Hex(digest), "10046f077f2082ac19676b8079f1cb1a") << "first piece " << split[0];
    }
}

TEST(Md5Final, LeavesOnlyZerosInTheContext) {
    a::Md5Context context;
    a::Md5Init(&context);
    const std::string message = Pattern(100);  // leaves 36 bytes waiting in the buffer
    a::Md5Update(&context, reinterpret_cast<const uint8_t*>(message.data()), 100);
    uint8_t digest[16];
    a::Md5Final(digest, &context);
    // Every byte of the context is read, including the buffer and any padding, so Md5Final has to
    // zero all of it.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&context);
    for (size_t i = 0; i < sizeof(context); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    // Wiping the context must not change the digest already written out.
    EXPECT_EQ(Hex(digest), Md5HexDigest(message));
}

TEST(Md5HexDigest, LowercaseWithLeadingZerosAndZeroBytesDigested) {
    // MD5("134") begins with byte 0x02 and holds a byte 0x0a.
    const std::string digest = Md5HexDigest("134");
    // The leading "02" shows that the zero digit is kept rather than dropped.
    EXPECT_EQ(digest, "02522a2b2726fb0a03bb19f2d8d9524d");
    ASSERT_EQ(digest.size(), 32u);
    for (char c : digest) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << c;
    // The length-3 constructor keeps the zero byte; a plain const char* would stop at it and hash
    // only "a".
    EXPECT_EQ(Md5HexDigest(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
}

TEST(PasswordDigest, DigestsTheUtf8Bytes) {
    struct Case {
        std::wstring text;
        std::string utf8;
        const char* digest;
    };
    const Case cases[] = {
        {L"", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {L"abc", "abc", "9098b617171e5464c43a69093fed6963"},
        // Two CJK characters: three bytes each.
        {L"\u4e2d\u6587", "\xe4\xb8\xad\xe6\x96\x87", "a7bac2239fcdcb3a067903d8077c4a07"},
        // U+1F600 as a surrogate pair: four bytes.
        {L"a\xd83d\xde00", "a\xf0\x9f\x98\x80", "d410b0c850c50ccef2f930307e4642cd"},
        // An unpaired surrogate becomes U+FFFD.
        {L"a\xd800" L"b", "a\xef\xbf\xbd" "b", "ff6405018d5ab2642e35fdba389b7c51"},
    };
    for (const auto& c : cases) {
        // The digest of exactly those UTF-8 bytes.
        ASSERT_EQ(Md5HexDigest(c.utf8), c.digest);
        EXPECT_EQ(PasswordDigest(c.text), c.digest);
    }
}

TEST(PasswordDigest, StopsAtTheFirstZeroCharacter) {
    // Length 7 puts a zero at index 3; the expected value is the "abc" digest, so nothing after
    // the zero is hashed.
    EXPECT_EQ(PasswordDigest(std::wstring(L"abc\0def", 7)), "9098b617171e5464c43a69093fed6963");
}

TEST(DefaultPwdDigest, IsTheDigestOfTheFactoryPassword) {
    // Both paths must agree: six ASCII digits have the same bytes in UTF-8.
    EXPECT_EQ(std::string(a::kDefaultPwdDigest), PasswordDigest(L"480917"));
    EXPECT_EQ(std::string(a::kDefaultPwdDigest), Md5HexDigest("480917"));
}

}  // namespace
