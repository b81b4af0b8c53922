// MD5 (RFC 1321) and the password digest that the kid settings file stores.
#pragma once

#include <cstdint>
#include <string>

namespace a {

struct Md5Context {
    uint32_t state[4];    // A, B, C, D
    uint32_t count[2];    // bits fed so far, low word first
    uint8_t buffer[64];   // bytes of the block not yet processed
};

void Md5Init(Md5Context* context);
void Md5Update(Md5Context* context, const uint8_t* input, int32_t length);
// Writes the 16 digest bytes, then zeroes the whole context.
void Md5Final(uint8_t digest[16], Md5Context* context);
void Md5Transform(uint32_t state[4], const uint8_t block[64]);

// 32 lowercase hexadecimal characters of the MD5 of every byte of `bytes`.
std::string Md5HexDigest(const std::string& bytes);
// Md5HexDigest of the UTF-8 bytes of a UTF-16 text.
std::string PasswordDigest(const std::wstring& text);

// Digest of the factory default parental password "480917".
extern const char kDefaultPwdDigest[];

}  // namespace a
