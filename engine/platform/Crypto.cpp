/*
 * Wraps OpenSSL's AES-CBC, PBKDF2 and Base64 block calls, and converts between UTF-8 and UTF-16LE
 * with code of its own. Both AES directions share one helper that checks sizes, loads the library
 * and runs init, update and final in that order. Apart from Base64Encode, the public operations
 * turn a failed check or library call into nullopt, so no partial output gets out. No state is
 * kept between calls beyond the loaded library.
 */
#include "engine/platform/Crypto.h"

#include "engine/platform/CryptoLibrary.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace eng {

namespace {

const EVP_CIPHER* AesCbcFor(size_t keySize) {
    switch (keySize) {
        case 16:
            return EVP_aes_128_cbc();
        case 24:
            return EVP_aes_192_cbc();
        case 32:
            return EVP_aes_256_cbc();
        default:
            // The null answer is how AesCbc learns that the key size is unsupported.
            return nullptr;
    }
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::optional<Crypto::Bytes> AesCbc(bool encrypt, std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                    std::span<const uint8_t> in) {
    // Loading has to come first, because AesCbcFor already calls into libcrypto.
    if (!CryptoLibrary::Instance().Load()) return std::nullopt;
    const EVP_CIPHER* cipher = AesCbcFor(key.size());
    // EVP lengths are ints; the margin of 32 leaves room for the padding block added to the
    // output.
    if (!cipher || iv.size() != 16 || in.size() > static_cast<size_t>(INT_MAX - 32)) return std::nullopt;
    // Empty ciphertext passes this test but fails in EVP_CipherFinal_ex, since even an empty
    // message encrypts to one padding block.
    if (!encrypt && in.size() % 16 != 0) return std::nullopt;
    // The unique_ptr frees the context on every return below.
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // PKCS#7 padding is OpenSSL's default; set it anyway so the intent is visible.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    // Padding adds 1 to 16 bytes, so 5 bytes become 16 and 16 become 32; one extra block is enough
    // for either direction.
    Crypto::Bytes out(in.size() + 16);
    int n = 0, tail = 0;
    // EVP rejects a null input pointer even for zero bytes.
    static const uint8_t kNone = 0;
    const uint8_t* src = in.empty() ? &kNone : in.data();
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, src, static_cast<int>(in.size())) != 1)
        return std::nullopt;
    // Writes the last block after the n bytes already produced. When decrypting, this is the step
    // that detects bad padding.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

// "=" is left out on purpose: Base64Decode sets the trailing padding aside first, so one found
// earlier in the text is rejected.
bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Expects a valid code point, which Utf16LeDecode has ensured by pairing surrogates. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Low byte first; the unit must fit in 16 bits.
void AppendUnit(Crypto::Bytes& out, uint32_t unit) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
}

}  // namespace

std::optional<Crypto::Bytes> Crypto::AesCbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                                   std::span<const uint8_t> plain) {
    return AesCbc(true, key, iv, plain);
}

std::optional<Crypto::Bytes> Crypto::AesCbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                                   std::span<const uint8_t> cipher) {
    return AesCbc(false, key, iv, cipher);
}

std::optional<Crypto::Bytes> Crypto::Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt,
                                                    int iterations, size_t length) {
    // The OpenSSL call takes its lengths as int, so larger sizes are refused before the casts
    // below.
    if (iterations < 1 || length == 0 || length > static_cast<size_t>(INT_MAX) ||
        password.size() > static_cast<size_t>(INT_MAX) || salt.size() > static_cast<size_t>(INT_MAX))
        return std::nullopt;
    if (!CryptoLibrary::Instance().Load()) return std::nullopt;
    Bytes out(length);
    static const uint8_t kNone = 0;
    // An empty span or view may hold a null pointer, so salt and password are both given a real
    // address with length zero.
    const uint8_t* saltData = salt.empty() ? &kNone : salt.data();
    const char* pass = password.empty() ? "" : password.data();
    if (PKCS5_PBKDF2_HMAC(pass, static_cast<int>(password.size()), saltData, static_cast<int>(salt.size()),
                          iterations, EVP_sha1(), static_cast<int>(length), out.data()) != 1)
        return std::nullopt;
    return out;
}

std::string Crypto::Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    // EVP_EncodeBlock takes an int length: encode in whole 3-byte groups of bounded size.
    constexpr size_t kChunk = 3 * 1024 * 1024;
    for (size_t at = 0; at < bytes.size(); at += kChunk) {
        size_t n = std::min(kChunk, bytes.size() - at);
        // Four characters for each started group of three bytes, plus one for the terminating NUL
        // that EVP_EncodeBlock writes: 5 bytes need 8 + 1. The returned count leaves out the NUL,
        // so the resize drops it. As kChunk is a multiple of 3, "=" can appear only in the last
        // part.
        std::string part(4 * ((n + 2) / 3) + 1, '\0');
        int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(part.data()), bytes.data() + at,
                                      static_cast<int>(n));
        part.resize(written > 0 ? static_cast<size_t>(written) : 0);
        out += part;
    }
    return out;
}

std::optional<Crypto::Bytes> Crypto::Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // Answered before loading, so empty text decodes without libcrypto; the text.back() below also
    // needs at least one character.
    if (text.empty()) return Bytes{};
    if (!CryptoLibrary::Instance().Load()) return std::nullopt;
    size_t pad = 0;
    if (text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
    // EVP_DecodeBlock skips surrounding white space by itself, so the strict alphabet has to be
    // enforced here.
    for (size_t i = 0; i < text.size() - pad; ++i)
        if (!IsBase64Char(text[i])) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    // Decode in bounded chunks (multiples of 4 characters) to stay within EVP's int lengths.
    constexpr size_t kChunk = 4 * 1024 * 1024;
    for (size_t at = 0; at < text.size(); at += kChunk) {
        size_t n = std::min(kChunk, text.size() - at);
        Bytes part(n / 4 * 3);
        int got = EVP_DecodeBlock(part.data(), reinterpret_cast<const unsigned char*>(text.data() + at),
                                  static_cast<int>(n));
        if (got < 0 || static_cast<size_t>(got) != part.size()) return std::nullopt;
        out.insert(out.end(), part.begin(), part.end());
    }
    // EVP_DecodeBlock counts the "=" padding as zero bytes.
    out.resize(out.size() - pad);
    return out;
}

std::optional<Crypto::Bytes> Crypto::Utf16LeEncode(std::string_view utf8) {
    Bytes out;
    // ASCII is the worst case, one byte becoming two; longer sequences never need more than that.
    out.reserve(utf8.size() * 2);
    size_t i = 0;
    while (i < utf8.size()) {
        auto b0 = static_cast<uint8_t>(utf8[i]);
        uint32_t cp;
        size_t len;
        if (b0 < 0x80) {
            cp = b0, len = 1;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            cp = b0 & 0x1F, len = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            cp = b0 & 0x0F, len = 3;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            cp = b0 & 0x07, len = 4;
        } else {
            // Stray continuation bytes end here, as do C0 and C1, which could only start overlong
            // forms, and F5 upwards, which would pass U+10FFFF.
            return std::nullopt;
        }
        if (i + len > utf8.size()) return std::nullopt;
        for (size_t k = 1; k < len; ++k) {
            auto b = static_cast<uint8_t>(utf8[i + k]);
            if ((b & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not text.
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        if (cp < 0x10000) {
            AppendUnit(out, cp);
        } else {
            // Splits the 20 bits left into a high and a low surrogate: U+1F600 leaves F600, giving
            // D83D and DE00, stored as 3D D8 00 DE.
            cp -= 0x10000;
            AppendUnit(out, 0xD800 | (cp >> 10));
            AppendUnit(out, 0xDC00 | (cp & 0x3FF));
        }
        i += len;
    }
    return out;
}

std::optional<std::string> Crypto::Utf16LeDecode(std::span<const uint8_t> bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); i += 2) {
        uint32_t u = bytes[i] | (static_cast<uint32_t>(bytes[i + 1]) << 8);
        // A low surrogate is valid only after a high one, and the branch below consumes those, so
        // one met here is unpaired.
        if (u >= 0xDC00 && u <= 0xDFFF) return std::nullopt;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 3 >= bytes.size()) return std::nullopt;
            uint32_t lo = bytes[i + 2] | (static_cast<uint32_t>(bytes[i + 3]) << 8);
            if (lo < 0xDC00 || lo > 0xDFFF) return std::nullopt;
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            // Steps over the low surrogate; the loop's own step then passes the high one.
            i += 2;
        }
        AppendUtf8(out, u);
    }
    return out;
}

}  // namespace eng
