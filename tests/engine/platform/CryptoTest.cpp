/*
 * Checks key derivation, AES-CBC, Base64 and UTF-16LE conversion against published vectors, by
 * round trips and with input that must be refused. Functions that can refuse their input return an
 * optional, so a refusal is an empty result and differs from a valid empty output. Expected bytes
 * are written as hex text and pass through the Hex helper before the comparison.
 */
#include "engine/platform/Crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using eng::Crypto;

namespace {
// Takes two digits per byte, so "4100" gives 0x41, 0x00. A single digit left at the end is
// dropped.
Crypto::Bytes Hex(std::string_view hex) {
    Crypto::Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}
Crypto::Bytes Bytes(std::string_view s) {
    return Crypto::Bytes(s.begin(), s.end());
}
}  // namespace

TEST(Crypto, Pbkdf2HmacSha1MatchesRfc6070) {
    struct Case {
        const char* password;
        const char* salt;
        int iterations;
        size_t length;
        const char* expected;
    };
    // SHA-1 yields 20 bytes per block, so the 25-byte case needs a second block cut down to 5
    // bytes. The iteration counts 1 and 2 catch a loop that is off by one.
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
    };
    for (const auto& c : cases) {
        auto out = Crypto::Pbkdf2HmacSha1(c.password, Bytes(c.salt), c.iterations, c.length);
        ASSERT_TRUE(out) << c.password << " " << c.iterations;
        EXPECT_EQ(*out, Hex(c.expected)) << c.password << " " << c.iterations;
    }
    // Zero iterations or a zero length gives no result at all, not an empty key.
    EXPECT_FALSE(Crypto::Pbkdf2HmacSha1("p", Bytes("salt"), 0, 20));
    EXPECT_FALSE(Crypto::Pbkdf2HmacSha1("p", Bytes("salt"), 1, 0));
}

TEST(Crypto, AesCbcMatchesNistVectorAndPadsWithPkcs7) {
    // SP 800-38A F.2.5 (AES-256-CBC), first block; PKCS#7 then adds one whole block of padding.
    auto key = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    auto iv = Hex("000102030405060708090a0b0c0d0e0f");
    auto plain = Hex("6bc1bee22e409f96e93d7e117393172a");
    auto cipher = Crypto::AesCbcEncrypt(key, iv, plain);
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), 32u);
    // The published vector has no padding block, so the comparison stops after 16 bytes. In CBC
    // the first block depends on key, IV and first plaintext block alone, so the padding cannot
    // change it.
    EXPECT_EQ(Crypto::Bytes(cipher->begin(), cipher->begin() + 16), Hex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"));
    EXPECT_EQ(Crypto::AesCbcDecrypt(key, iv, *cipher), plain);

    for (size_t n : {0u, 1u, 15u, 16u, 17u, 100u}) {
        Crypto::Bytes data(n, 0x5A);
        auto c = Crypto::AesCbcEncrypt(key, iv, data);
        ASSERT_TRUE(c);
        // Padding adds 1 to 16 bytes: 15 bytes become 16, 16 become 32, 100 become 112, and empty
        // input still gives one block.
        EXPECT_EQ(c->size(), (n / 16 + 1) * 16) << n;
        EXPECT_EQ(Crypto::AesCbcDecrypt(key, iv, *c), data) << n;
    }
    // The key length selects the variant: 16 bytes for AES-128, 32 bytes for AES-256 as above.
    auto key128 = Hex("2b7e151628aed2a6abf7158809cf4f3c");
    auto c128 = Crypto::AesCbcEncrypt(key128, iv, plain);
    ASSERT_TRUE(c128);
    EXPECT_EQ(Crypto::Bytes(c128->begin(), c128->begin() + 16), Hex("7649abac8119b246cee98e9b12e9197d"));
}

TEST(Crypto, AesCbcRejectsBadInput) {
    auto key = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    auto iv = Hex("000102030405060708090a0b0c0d0e0f");
    auto good = *Crypto::AesCbcEncrypt(key, iv, Bytes("some clear text"));
    auto badPadding = good;
    // The clear text is 15 bytes, so there is a single cipher block. Changing one bit of it, or of
    // the key, scrambles the whole decrypted block including its padding. Keep these inputs fixed:
    // with random ones a scrambled block can end in valid padding by chance, roughly once in 256
    // tries.
    badPadding.back() ^= 0x01;
    auto otherKey = key;
    otherKey[0] ^= 0x80;

    EXPECT_FALSE(Crypto::AesCbcEncrypt(Crypto::Bytes(15, 1), iv, good));
    EXPECT_FALSE(Crypto::AesCbcEncrypt(key, Crypto::Bytes(8, 1), good));
    EXPECT_FALSE(Crypto::AesCbcDecrypt(key, iv, Crypto::Bytes{}));
    // 15 bytes are not a whole number of blocks.
    EXPECT_FALSE(Crypto::AesCbcDecrypt(key, iv, Crypto::Bytes(good.begin(), good.end() - 1)));
    EXPECT_FALSE(Crypto::AesCbcDecrypt(key, iv, badPadding));
    EXPECT_FALSE(Crypto::AesCbcDecrypt(otherKey, iv, good));
}

TEST(Crypto, Base64MatchesRfc4648AndRoundTrips) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto [clear, encoded] : cases) {
        EXPECT_EQ(Crypto::Base64Encode(Bytes(clear)), encoded);
        // The decoded length leaves out the bytes that stand for "=" padding.
        EXPECT_EQ(Crypto::Base64Decode(encoded), Bytes(clear)) << encoded;
    }
    // Covers each byte value. Finding "+" and "/" shows the standard alphabet, not the URL-safe
    // one with "-" and "_".
    Crypto::Bytes all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
    std::string text = Crypto::Base64Encode(all);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(Crypto::Base64Decode(text), all);
}

TEST(Crypto, Base64DecodeRejectsMalformedText) {
    // Covers missing, excess and misplaced padding, data after padding, whitespace, URL-safe
    // characters and a byte outside ASCII.
    for (const char* bad : {"Zg=", "Zg", "Zg=a", "Z===", "====", "Zg==Zg==", "Zm9v\n", "Zm 9", "Zm9v ",
                            "Zm-_", "Zm9\x80", "=Zm9"}) {
        EXPECT_FALSE(Crypto::Base64Decode(bad)) << bad;
    }
}

TEST(Crypto, Utf16LeEncodesAndDecodes) {
    // A, the euro sign (one unit), a grinning face (a surrogate pair).
    const std::string text = "A\xE2\x82\xAC\xF0\x9F\x98\x80";
    auto bytes = Crypto::Utf16LeEncode(text);
    ASSERT_TRUE(bytes);
    // Low byte first: U+20AC becomes ac 20. For U+1F600, subtracting 0x10000 leaves 0xF600; its
    // upper ten bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
    EXPECT_EQ(*bytes, Hex("4100ac203dd800de"));
    EXPECT_EQ(Crypto::Utf16LeDecode(*bytes), text);
    EXPECT_EQ(Crypto::Utf16LeEncode(""), Crypto::Bytes{});
    // The explicit length keeps the zero byte, where a view made from the plain literal would stop
    // after "a".
    EXPECT_EQ(Crypto::Utf16LeEncode(std::string_view("a\0b", 3)), Hex("610000006200"));
}

TEST(Crypto, Utf16LeRejectsInvalidInput) {
    // In order: an overlong zero, an encoded surrogate, a value above U+10FFFF, a cut-off
    // sequence, a lone continuation byte, a five-byte form, and a stray byte after valid text.
    for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80",
                            "\xF8\x88\x80\x80\x80", "ok\xFF"}) {
        EXPECT_FALSE(Crypto::Utf16LeEncode(bad)) << testing::PrintToString(bad);
    }
    // An odd byte count, a lone high and a lone low surrogate, a high one followed by "A", and a
    // pair in the wrong order.
    for (const char* hex : {"41", "3dd8", "00de", "3dd84100", "00de3dd8"}) {
        EXPECT_FALSE(Crypto::Utf16LeDecode(Hex(hex))) << hex;
    }
}
