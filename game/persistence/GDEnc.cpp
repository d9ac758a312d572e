/*
 * Holds one store for the whole process, which the first use builds and fills from its file
 * through GameData. Single text fields pass through EncryptionString on their way in and out, so a
 * field holds ciphertext while callers handle clear text. Configure has to succeed before SetV can
 * store a value.
 */
#include "game/persistence/GDEnc.h"

#include "engine/core/Log.h"
#include "game/persistence/EncryptionString.h"
#include "game/persistence/GameData.h"

std::unique_ptr<GDEnc> GDEnc::instance;

GDEnc& GDEnc::Instance() {
    if (!instance) {
        instance = std::make_unique<GDEnc>();
        instance->DefaultValues();
        instance->Load();
    }
    return *instance;
}

bool GDEnc::Configure(std::string_view password, std::span<const uint8_t> salt) {
    return EncryptionString::Configure(password, salt);
}

bool GDEnc::Save() {
    return GameData::SaveDataObject(nameFileData, *this);
}

bool GDEnc::Load() {
    auto loaded = GameData::GetDataObject<GDEnc>(nameFileData);
    if (!loaded) return false;
    // The loaded record replaces the shared instance, whichever object Load was called on. A
    // failed load has already returned above, so the instance keeps what it had.
    if (!instance) instance = std::make_unique<GDEnc>();
    *instance = std::move(*loaded);
    return true;
}

void GDEnc::DefaultValues() {}

bool GDEnc::SetV(std::string_view value, std::string& enc_field) {
    if (!EncryptionString::IsConfigured()) {
        eng::Log::Error("encrypted store is not configured (password and salt settings); value not stored");
        return false;
    }
    auto cipher = EncryptionString::Encrypt(value);
    if (!cipher) {
        eng::Log::Error("encrypted store: value is not UTF-8 text; not stored");
        return false;
    }
    // Assigned only after both checks have passed, so a refused value leaves the old ciphertext in
    // place.
    enc_field = std::move(*cipher);
    return true;
}

std::optional<std::string> GDEnc::GetV(const std::string& enc_field) const {
    return EncryptionString::Decrypt(enc_field);
}

nlohmann::ordered_json GDEnc::ToJson() {
    return nlohmann::ordered_json::object();
}

void GDEnc::FromJson(const nlohmann::json&, std::vector<std::string>&) {}

void GDEnc::ResetInstanceForTests() {
    instance.reset();
    EncryptionString::ResetForTests();
}
