#pragma once
// Publisher configuration values (ad ids, game-services ids, store and social addresses, the encrypted
// store's key material, stand-in service knobs). Loaded from assets/config/publisher.json and overridable by
// --settings FILE, merged over it. Keys are dotted paths into nested objects: "ads.android.app_id".
// Thread-safe: stand-in services read knobs from worker threads.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

class Settings {
public:
    // The process-wide settings the engine loads at start-up.
    static Settings& Instance();

    // Replaces every value with the file's JSON object. On a missing or bad file: one log line, values kept.
    bool Load(const std::filesystem::path& file);
    // Merges the file's JSON object over the current values (nested objects merge member by member).
    bool MergeFile(const std::filesystem::path& file);
    // Merges an object over the current values; anything but an object is refused with a log line.
    bool Merge(const nlohmann::json& overrides);
    void Clear();

    bool Has(std::string_view key) const;
    // Typed look-ups: a missing key answers the default quietly; a value of the wrong type answers the
    // default with one log line. GetInt accepts whole-numbered floats; GetDouble accepts any number.
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    bool GetBool(std::string_view key, bool def = false) const;
    double GetDouble(std::string_view key, double def = 0.0) const;
    int64_t GetInt(std::string_view key, int64_t def = 0) const;
    // A copy of the value at `key` (null when absent), for a group read whole.
    nlohmann::json GetJson(std::string_view key) const;

private:
    // The value at a dotted path, or null when absent. Caller holds the lock.
    const nlohmann::json* Find(std::string_view key) const;

    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace eng
