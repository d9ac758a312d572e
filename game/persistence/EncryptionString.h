#pragma once
// Password-based AES-256-CBC over UTF-16LE text with Base64 output. The password and salt are publisher
// settings handed over at start-up (Configure); nothing is compiled in. They must never change once values
// are stored, or those values can no longer be read.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class EncryptionString {
public:
    static constexpr int kIterations = 1000;

    // Takes the settings; the key and IV are derived when first needed. False (logged, previous settings
    // kept) for an empty password or salt.
    static bool Configure(std::string_view password, std::span<const uint8_t> salt);
    static bool IsConfigured();
    // Tests only: forgets the key material.
    static void ResetForTests();

    // Base64 ciphertext of `clearText` (UTF-8). Nothing when not configured or `clearText` is not UTF-8.
    static std::optional<std::string> Encrypt(std::string_view clearText);
    // The clear text; blanks are read as "+" (a value that passed through a URL or form). Nothing for text
    // that is not Base64, does not decrypt (wrong settings, damaged value), or when not configured.
    static std::optional<std::string> Decrypt(std::string_view cipherText);
};
