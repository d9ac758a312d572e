#pragma once
// The encrypted companion store "GDBENC": text fields that hold the Base64 ciphertext of their values.
// It stores no fields yet; SetV/GetV are ready for them. Until Configure has been given the publisher's
// password and salt the store refuses to encrypt (one log line per refusal).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class GDEnc {
public:
    static constexpr std::string_view nameFileData = "GDBENC";

    // The store of the process: created with DefaultValues() and loaded from "GDBENC" at the first call.
    static GDEnc& Instance();
    // The publisher's password and salt (settings). False (logged) when they are unusable.
    static bool Configure(std::string_view password, std::span<const uint8_t> salt);

    bool Save();
    bool Load();
    void DefaultValues();

    // enc_field = the ciphertext of `value`. Does not save. False (field unchanged, logged) when the store is
    // not configured.
    bool SetV(std::string_view value, std::string& enc_field);
    // The clear text of enc_field; nothing when it cannot be decrypted or the store is not configured.
    std::optional<std::string> GetV(const std::string& enc_field) const;

    nlohmann::ordered_json ToJson();
    void FromJson(const nlohmann::json& j, std::vector<std::string>& problems);

    // Tests only: forgets the instance and the key material.
    static void ResetInstanceForTests();

private:
    static std::unique_ptr<GDEnc> instance;
};
