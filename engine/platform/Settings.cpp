/*
 * Holds one JSON tree of settings, filled from files and read by dotted key. Files are read and
 * parsed before mutex_ is taken, so readers wait only for the replacement or merge, and a file
 * that fails leaves the tree alone. Each getter locks, walks the tree with Find and copies its
 * answer out, since Find's pointer holds only under the lock. Load discards earlier merges, so it
 * has to come before them.
 */
#include "engine/platform/Settings.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/platform/FileText.h"

namespace eng {

namespace {
std::optional<nlohmann::json> ReadObject(const std::filesystem::path& file) {
    std::string why;
    auto text = ReadFileText(file, &why);
    if (!text) {
        Log::Error("settings: cannot read " + file.string() + ": " + why);
        return std::nullopt;
    }
    std::string error;
    auto j = ParseJson(*text, file.string(), &error);
    if (!j) {
        Log::Error("settings: " + error);
        return std::nullopt;
    }
    if (!j->is_object()) {
        Log::Error("settings: " + file.string() + " is not a JSON object");
        return std::nullopt;
    }
    return j;
}

// The getters call this with mutex_ held, so nothing reached from the log call may read Settings:
// the mutex is not recursive.
void WrongType(std::string_view key, const char* wanted) {
    Log::Error("settings: \"" + std::string(key) + "\" is not " + wanted + ", using the default");
}
}  // namespace

Settings& Settings::Instance() {
    static Settings* s = new Settings();  // never destroyed: worker threads may read it during exit
    return *s;
}

bool Settings::Load(const std::filesystem::path& file) {
    auto j = ReadObject(file);
    if (!j) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    values_ = std::move(*j);
    return true;
}

bool Settings::MergeFile(const std::filesystem::path& file) {
    auto j = ReadObject(file);
    // Takes no lock itself, because Merge locks mutex_ and one thread must not lock it twice.
    return j && Merge(*j);
}

bool Settings::Merge(const nlohmann::json& overrides) {
    if (!overrides.is_object()) {
        Log::Error("settings: overrides must be a JSON object");
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // {"ads":{"a":1}} merged over {"ads":{"b":2}} keeps both members, while arrays and plain
    // values are replaced whole. A null override is stored, and the key then reads as absent.
    values_.update(overrides, /*merge_objects=*/true);
    return true;
}

void Settings::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    values_ = nlohmann::json::object();
}

const nlohmann::json* Settings::Find(std::string_view key) const {
    const nlohmann::json* node = &values_;
    while (true) {
        size_t dot = key.find('.');
        // "ads.android" looks up "ads", then "android". Without a dot, npos makes substr take the
        // rest. A member whose own name contains a dot cannot be reached.
        std::string part(key.substr(0, dot));
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        // A null leaf counts as absent, so the getters answer the default without a log line.
        if (dot == std::string_view::npos) return node->is_null() ? nullptr : node;
        key.remove_prefix(dot + 1);
    }
}

nlohmann::json Settings::GetJson(std::string_view key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const nlohmann::json* v = Find(key);
    return v ? *v : nlohmann::json();
}

bool Settings::Has(std::string_view key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return Find(key) != nullptr;
}

std::string Settings::GetString(std::string_view key, std::string_view def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto* v = Find(key);
    if (!v) return std::string(def);
    if (!v->is_string()) {
        WrongType(key, "a string");
        return std::string(def);
    }
    return v->get<std::string>();
}

bool Settings::GetBool(std::string_view key, bool def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto* v = Find(key);
    if (!v) return def;
    if (!v->is_boolean()) {
        WrongType(key, "a boolean");
        return def;
    }
    return v->get<bool>();
}

double Settings::GetDouble(std::string_view key, double def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto* v = Find(key);
    if (!v) return def;
    if (!v->is_number()) {
        WrongType(key, "a number");
        return def;
    }
    return v->get<double>();
}

int64_t Settings::GetInt(std::string_view key, int64_t def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto* v = Find(key);
    if (!v) return def;
    // Unsigned values above INT64_MAX would turn negative, so they fall through to the default.
    if (v->is_number_integer() && !(v->is_number_unsigned() && v->get<uint64_t>() > INT64_MAX))
        return v->get<int64_t>();
    // 3.0 reads as 3, while 3.5 is logged and answers the default.
    if (v->is_number_float()) {
        double d = v->get<double>();
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (std::isfinite(d) && d == std::floor(d) && d >= -9223372036854775808.0 &&
            d < 9223372036854775808.0)
            return static_cast<int64_t>(d);
    }
    WrongType(key, "a whole number");
    return def;
}

}  // namespace eng
