#pragma once
// Small cryptography and text-encoding toolbox over OpenSSL. Every operation reports bad input, and a
// machine without libcrypto, by returning nothing (nullopt); none throws. Base64Encode has no way to say so
// and needs libcrypto there (a program that encodes has encrypted first).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Crypto {
public:
    using Bytes = std::vector<uint8_t>;

    // AES in CBC mode with PKCS#7 padding. The key is 16, 24 or 32 bytes (AES-128/192/256), the IV 16 bytes.
    static std::optional<Bytes> AesCbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                              std::span<const uint8_t> plain);
    // Fails on a wrong key, a length that is not a whole number of blocks or bad padding.
    static std::optional<Bytes> AesCbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                              std::span<const uint8_t> cipher);

    // PBKDF2 (RFC 2898) with HMAC-SHA1: `length` bytes of one output stream, so that a caller can split it
    // (for example key then IV).
    static std::optional<Bytes> Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt,
                                               int iterations, size_t length);

    // Standard Base64 ("+", "/", "=" padding), no line breaks.
    static std::string Base64Encode(std::span<const uint8_t> bytes);
    // Strict: the length is a multiple of 4, only the Base64 alphabet, at most two "=" and only at the end.
    static std::optional<Bytes> Base64Decode(std::string_view text);

    // UTF-8 text to UTF-16 little-endian bytes (no byte-order mark); nullopt on invalid UTF-8.
    static std::optional<Bytes> Utf16LeEncode(std::string_view utf8);
    // UTF-16 little-endian bytes to UTF-8; nullopt on an odd length or an unpaired surrogate.
    static std::optional<std::string> Utf16LeDecode(std::span<const uint8_t> bytes);
};

}  // namespace eng
