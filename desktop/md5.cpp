// MD5 with the reference structure of RFC 1321.
#include "md5.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace a {

// Implements MD5 incrementally: Md5Init sets the four state words and a zero bit count, Md5Update
// gathers input into 64-byte blocks and runs Md5Transform on each full block, and Md5Final pads
// the message, appends the bit count and writes the digest. Calls must come in that order on one
// context, and Md5Final leaves the context zeroed, so another hash needs Md5Init again.
// Md5HexDigest wraps this into 32 lowercase hex characters; PasswordDigest first converts UTF-16
// text to UTF-8.
const char kDefaultPwdDigest[] = "77d0519ffcd68b8a025ea278c4382220";

namespace {

// Takes each bit from y where x has a 1, and from z where x has a 0.
constexpr uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
// Takes each bit from x where z has a 1, and from y where z has a 0.
constexpr uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
// Bitwise parity of the three words.
constexpr uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
constexpr uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Every shift passed here lies between 4 and 23, so neither shift is ever by 0 or by 32.
constexpr uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// One step: a = b + ((a + f(b, c, d) + x + ac) <<< s).
template <uint32_t (*Fn)(uint32_t, uint32_t, uint32_t)>
void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
    a += Fn(b, c, d) + x + ac;
    a = RotateLeft(a, s) + b;
}

// Writes each word low byte first: 0x67452301 becomes 01 23 45 67. byteCount must be a multiple of
// 4.
void Encode(uint8_t* output, const uint32_t* input, size_t byteCount) {
    for (size_t i = 0, j = 0; j < byteCount; ++i, j += 4) {
        output[j] = static_cast<uint8_t>(input[i] & 0xff);
        output[j + 1] = static_cast<uint8_t>((input[i] >> 8) & 0xff);
        output[j + 2] = static_cast<uint8_t>((input[i] >> 16) & 0xff);
        output[j + 3] = static_cast<uint8_t>((input[i] >> 24) & 0xff);
    }
}

// The reverse of Encode: it reads each group of four bytes as one little-endian word.
void Decode(uint32_t* output, const uint8_t* input, size_t byteCount) {
    for (size_t i = 0, j = 0; j < byteCount; ++i, j += 4) {
        output[i] = static_cast<uint32_t>(input[j]) | (static_cast<uint32_t>(input[j + 1]) << 8) |
                    (static_cast<uint32_t>(input[j + 2]) << 16) |
                    (static_cast<uint32_t>(input[j + 3]) << 24);
    }
}

// A single 1 bit followed by zeros; the remaining 63 bytes are zero-initialised.
const uint8_t kPadding[64] = {0x80};

}  // namespace

void Md5Init(Md5Context* context) {
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void Md5Update(Md5Context* context, const uint8_t* input, int32_t length) {
    if (length <= 0) return;
    const uint32_t inputLen = static_cast<uint32_t>(length);
    // The number of bytes already buffered, taken from the bit count: 800 bits is 100 bytes, which
    // gives index 36.
    uint32_t index = (context->count[0] >> 3) & 0x3F;

    // The 64-bit bit count is kept in two words. The shift loses the top three bits of the length,
    // and they go to count[1] through the shift by 29; a wrapped low word carries one.
    const uint32_t addedBits = inputLen << 3;
    context->count[0] += addedBits;
    if (context->count[0] < addedBits) context->count[1]++;
    context->count[1] += inputLen >> 29;

    const uint32_t partLen = 64 - index;
    uint32_t i = 0;
    // For example, with index 36 and 40 new bytes, partLen is 28. The buffer is filled to 64 and
    // transformed, no whole block remains, and the last 12 bytes go to the start of the buffer.
    if (inputLen >= partLen) {
        std::memcpy(&context->buffer[index], input, partLen);
        Md5Transform(context->state, context->buffer);
        // Whole blocks are transformed straight from the input without being copied into the
        // buffer.
        for (i = partLen; i + 63 < inputLen; i += 64) Md5Transform(context->state, &input[i]);
        index = 0;
    }
    std::memcpy(&context->buffer[index], &input[i], inputLen - i);
}

void Md5Final(uint8_t digest[16], Md5Context* context) {
    uint8_t bits[8];
    // The count is captured before padding because the Update calls below also add to it.
    Encode(bits, context->count, 8);

    const uint32_t index = (context->count[0] >> 3) & 0x3f;
    // Pads to 56 bytes modulo 64 so that the 8 count bytes complete a block: index 10 needs 46
    // bytes, and index 56 needs a full 64.
    const uint32_t padLen = (index < 56) ? (56 - index) : (120 - index);
    Md5Update(context, kPadding, static_cast<int32_t>(padLen));
    Md5Update(context, bits, 8);

    Encode(digest, context->state, 16);
    // The context held the message's last bytes: leave nothing of it behind.
    SecureZeroMemory(context, sizeof(*context));
}

void Md5Transform(uint32_t state[4], const uint8_t block[64]) {
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t x[16];
    Decode(x, block, 64);

    // Round 1
    Step<F>(a, b, c, d, x[0], 7, 0xd76aa478);
    Step<F>(d, a, b, c, x[1], 12, 0xe8c7b756);
    Step<F>(c, d, a, b, x[2], 17, 0x242070db);
    Step<F>(b, c, d, a, x[3], 22, 0xc1bdceee);
    Step<F>(a, b, c, d, x[4], 7, 0xf57c0faf);
    Step<F>(d, a, b, c, x[5], 12, 0x4787c62a);
    Step<F>(c, d, a, b, x[6], 17, 0xa8304613);
    Step<F>(b, c, d, a, x[7], 22, 0xfd469501);
    Step<F>(a, b, c, d, x[8], 7, 0x698098d8);
    Step<F>(d, a, b, c, x[9], 12, 0x8b44f7af);
    Step<F>(c, d, a, b, x[10], 17, 0xffff5bb1);
    Step<F>(b, c, d, a, x[11], 22, 0x895cd7be);
    Step<F>(a, b, c, d, x[12], 7, 0x6b901122);
    Step<F>(d, a, b, c, x[13], 12, 0xfd987193);
    Step<F>(c, d, a, b, x[14], 17, 0xa679438e);
    Step<F>(b, c, d, a, x[15], 22, 0x49b40821);

    // Round 2
    Step<G>(a, b, c, d, x[1], 5, 0xf61e2562);
    Step<G>(d, a, b, c, x[6], 9, 0xc040b340);
    Step<G>(c, d, a, b, x[11], 14, 0x265e5a51);
    Step<G>(b, c, d, a, x[0], 20, 0xe9b6c7aa);
    Step<G>(a, b, c, d, x[5], 5, 0xd62f105d);
    Step<G>(d, a, b, c, x[10], 9, 0x02441453);
    Step<G>(c, d, a, b, x[15], 14, 0xd8a1e681);
    Step<G>(b, c, d, a, x[4], 20, 0xe7d3fbc8);
    Step<G>(a, b, c, d, x[9], 5, 0x21e1cde6);
    Step<G>(d, a, b, c, x[14], 9, 0xc33707d6);
    Step<G>(c, d, a, b, x[3], 14, 0xf4d50d87);
    Step<G>(b, c, d, a, x[8], 20, 0x455a14ed);
    Step<G>(a, b, c, d, x[13], 5, 0xa9e3e905);
    Step<G>(d, a, b, c, x[2], 9, 0xfcefa3f8);
    Step<G>(c, d, a, b, x[7], 14, 0x676f02d9);
    Step<G>(b, c, d, a, x[12], 20, 0x8d2a4c8a);

    // Round 3
    Step<H>(a, b, c, d, x[5], 4, 0xfffa3942);
    Step<H>(d, a, b, c, x[8], 11, 0x8771f681);
    Step<H>(c, d, a, b, x[11], 16, 0x6d9d6122);
    Step<H>(b, c, d, a, x[14], 23, 0xfde5380c);
    Step<H>(a, b, c, d, x[1], 4, 0xa4beea44);
    Step<H>(d, a, b, c, x[4], 11, 0x4bdecfa9);
    Step<H>(c, d, a, b, x[7], 16, 0xf6bb4b60);
    Step<H>(b, c, d, a, x[10], 23, 0xbebfbc70);
    Step<H>(a, b, c, d, x[13], 4, 0x289b7ec6);
    Step<H>(d, a, b, c, x[0], 11, 0xeaa127fa);
    Step<H>(c, d, a, b, x[3], 16, 0xd4ef3085);
    Step<H>(b, c, d, a, x[6], 23, 0x04881d05);
    Step<H>(a, b, c, d, x[9], 4, 0xd9d4d039);
    Step<H>(d, a, b, c, x[12], 11, 0xe6db99e5);
    Step<H>(c, d, a, b, x[15], 16, 0x1fa27cf8);
    Step<H>(b, c, d, a, x[2], 23, 0xc4ac5665);

    // Round 4
    Step<I>(a, b, c, d, x[0], 6, 0xf4292244);
    Step<I>(d, a, b, c, x[7], 10, 0x432aff97);
    Step<I>(c, d, a, b, x[14], 15, 0xab9423a7);
    Step<I>(b, c, d, a, x[5], 21, 0xfc93a039);
    Step<I>(a, b, c, d, x[12], 6, 0x655b59c3);
    Step<I>(d, a, b, c, x[3], 10, 0x8f0ccc92);
    Step<I>(c, d, a, b, x[10], 15, 0xffeff47d);
    Step<I>(b, c, d, a, x[1], 21, 0x85845dd1);
    Step<I>(a, b, c, d, x[8], 6, 0x6fa87e4f);
    Step<I>(d, a, b, c, x[15], 10, 0xfe2ce6e0);
    Step<I>(c, d, a, b, x[6], 15, 0xa3014314);
    Step<I>(b, c, d, a, x[13], 21, 0x4e0811a1);
    Step<I>(a, b, c, d, x[4], 6, 0xf7537e82);
    Step<I>(d, a, b, c, x[11], 10, 0xbd3af235);
    Step<I>(c, d, a, b, x[2], 15, 0x2ad7d2bb);
    Step<I>(b, c, d, a, x[9], 21, 0xeb86d391);

    // Adding the block's result to the previous state is what chains the blocks together.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;

    // Clears the words of the message block held on the stack.
    SecureZeroMemory(x, sizeof(x));
}

std::string Md5HexDigest(const std::string& bytes) {
    Md5Context context;
    Md5Init(&context);
    // Md5Update takes a signed 32-bit count: feed larger inputs in pieces.
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t left = bytes.size();
    while (left > 0) {
        // Pieces of at most 0x40000000 bytes stay positive as int32_t.
        const int32_t piece = left > 0x40000000u ? 0x40000000 : static_cast<int32_t>(left);
        Md5Update(&context, data, piece);
        data += piece;
        left -= static_cast<size_t>(piece);
    }
    uint8_t digest[16];
    Md5Final(digest, &context);

    char hex[33] = {};
    // Each call writes two digits and a zero; the next call overwrites that zero, and the last
    // zero lands in hex[32].
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return std::string(hex, 32);
}

std::string PasswordDigest(const std::wstring& text) {
    // With -1 the count includes the terminating zero. A failed conversion returns 0 and leaves
    // utf8 empty, so the empty input is digested.
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8;
    if (needed > 0) {
        // The extra zeroed byte guarantees a terminator after whatever was written.
        std::vector<char> buffer(static_cast<size_t>(needed) + 1, 0);
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, buffer.data(), needed, nullptr, nullptr);
        utf8.assign(buffer.data());  // up to the terminating zero, which is not digested
        SecureZeroMemory(buffer.data(), buffer.size());
    }
    return Md5HexDigest(utf8);
}

}  // namespace a
