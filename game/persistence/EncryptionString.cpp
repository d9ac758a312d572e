#include "game/persistence/EncryptionString.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Crypto.h"

namespace {
struct KeyMaterial {
    bool set = false;
    std::vector<uint8_t> key;  // 32 bytes: AES-256
    std::vector<uint8_t> iv;   // the next 16 bytes of the same PBKDF2 stream
};

KeyMaterial& Material() {
    static KeyMaterial m;
    return m;
}
}  // namespace

bool EncryptionString::Configure(std::string_view password, std::span<const uint8_t> salt) {
    if (password.empty() || salt.empty()) {
        eng::Log::Error("encrypted store: the password or salt setting is empty; values cannot be stored");
        return false;
    }
    auto stream = eng::Crypto::Pbkdf2HmacSha1(password, salt, kIterations, 48);
    if (!stream) {
        eng::Log::Error("encrypted store: cannot derive the key");
        return false;
    }
    KeyMaterial& m = Material();
    m.key.assign(stream->begin(), stream->begin() + 32);
    m.iv.assign(stream->begin() + 32, stream->end());
    m.set = true;
    return true;
}

bool EncryptionString::IsConfigured() {
    return Material().set;
}

void EncryptionString::ResetForTests() {
    Material() = KeyMaterial{};
}

std::optional<std::string> EncryptionString::Encrypt(std::string_view clearText) {
    const KeyMaterial& m = Material();
    if (!m.set) return std::nullopt;
    auto bytes = eng::Crypto::Utf16LeEncode(clearText);
    if (!bytes) return std::nullopt;
    auto cipher = eng::Crypto::AesCbcEncrypt(m.key, m.iv, *bytes);
    if (!cipher) return std::nullopt;
    return eng::Crypto::Base64Encode(*cipher);
}

std::optional<std::string> EncryptionString::Decrypt(std::string_view cipherText) {
    const KeyMaterial& m = Material();
    if (!m.set) return std::nullopt;
    std::string text(cipherText);
    std::replace(text.begin(), text.end(), ' ', '+');
    auto cipher = eng::Crypto::Base64Decode(text);
    if (!cipher) return std::nullopt;
    auto bytes = eng::Crypto::AesCbcDecrypt(m.key, m.iv, *cipher);
    if (!bytes) return std::nullopt;
    return eng::Crypto::Utf16LeDecode(*bytes);
}
