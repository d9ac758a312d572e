#include "game/persistence/EncryptionString.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Crypto.h"

namespace {
struct KeyMaterial {
    bool set = false;
    // The settings, kept until the key is first needed: most runs never touch the encrypted store, and the
    // derivation costs milliseconds at every start.
    std::string password;
    std::vector<uint8_t> salt;
    bool derived = false;
    std::vector<uint8_t> key;  // 32 bytes: AES-256
    std::vector<uint8_t> iv;   // the next 16 bytes of the same PBKDF2 stream
};

KeyMaterial& Material() {
    static KeyMaterial m;
    return m;
}

// The key and IV, derived on first use; null when not configured or the derivation failed (logged once).
const KeyMaterial* Derived() {
    KeyMaterial& m = Material();
    if (!m.set) return nullptr;
    if (!m.derived) {
        auto stream = eng::Crypto::Pbkdf2HmacSha1(m.password, m.salt, EncryptionString::kIterations, 48);
        if (!stream) {
            eng::Log::Error("encrypted store: cannot derive the key");
            m.set = false;
            return nullptr;
        }
        m.key.assign(stream->begin(), stream->begin() + 32);
        m.iv.assign(stream->begin() + 32, stream->end());
        m.derived = true;
    }
    return &m;
}
}  // namespace

bool EncryptionString::Configure(std::string_view password, std::span<const uint8_t> salt) {
    if (password.empty() || salt.empty()) {
        eng::Log::Error("encrypted store: the password or salt setting is empty; values cannot be stored");
        return false;
    }
    KeyMaterial& m = Material();
    m = KeyMaterial{};
    m.password.assign(password);
    m.salt.assign(salt.begin(), salt.end());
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
    const KeyMaterial* m = Derived();
    if (!m) return std::nullopt;
    auto bytes = eng::Crypto::Utf16LeEncode(clearText);
    if (!bytes) return std::nullopt;
    auto cipher = eng::Crypto::AesCbcEncrypt(m->key, m->iv, *bytes);
    if (!cipher) return std::nullopt;
    return eng::Crypto::Base64Encode(*cipher);
}

std::optional<std::string> EncryptionString::Decrypt(std::string_view cipherText) {
    const KeyMaterial* m = Derived();
    if (!m) return std::nullopt;
    std::string text(cipherText);
    std::replace(text.begin(), text.end(), ' ', '+');
    auto cipher = eng::Crypto::Base64Decode(text);
    if (!cipher) return std::nullopt;
    auto bytes = eng::Crypto::AesCbcDecrypt(m->key, m->iv, *cipher);
    if (!bytes) return std::nullopt;
    return eng::Crypto::Utf16LeDecode(*bytes);
}
