#pragma once
// JSON arrays wrapped in an object with the single member "array", and non-throwing typed reads used by
// every stored record.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonReader.h"

class JsonHelper {
public:
    template <class T>
    struct Wrapper {
        std::vector<T> array;
    };

    // `json` is a bare JSON array of T; nothing when it does not parse or is not an array.
    template <class T>
    static std::optional<std::vector<T>> ArrayFromClearJson(std::string_view json) {
        // Parsed on its own rather than pasted into a wrapper text, so no input can add members around it.
        auto j = Parse(json);
        std::vector<T> out;
        if (!j || !TryRead(*j, out)) return std::nullopt;
        return out;
    }

    // `json` is already a wrapper object {"array": [...]}.
    template <class T>
    static std::optional<std::vector<T>> JsonToArray(std::string_view json) {
        auto j = Parse(json);
        if (!j || !j->is_object()) return std::nullopt;
        std::vector<T> out;
        auto it = j->find("array");
        if (it != j->end() && !TryRead(*it, out)) return std::nullopt;
        return out;
    }

    template <class T>
    static std::string ArrayToJson(const std::vector<T>& array) {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        j["array"] = array;
        return Dump(j);
    }

    // Compact one-line JSON; text that is not valid UTF-8 is written with replacement characters
    // instead of failing.
    template <class J>
    static std::string Dump(const J& j) {
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    // Parses without throwing; nothing on malformed text.
    static std::optional<nlohmann::json> Parse(std::string_view text) { return eng::ParseJson(text, ""); }

    // Reads `j` into `out` when it has the right type and range; otherwise leaves `out` alone and says false.
    template <class T>
    static bool TryRead(const nlohmann::json& j, T& out) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) return false;
            out = j.get<bool>();
            return true;
        } else if constexpr (std::is_integral_v<T>) {
            if (j.is_number_unsigned()) {
                auto v = j.get<uint64_t>();
                if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
                out = static_cast<T>(v);
                return true;
            }
            if (!j.is_number_integer()) return false;
            auto v = j.get<int64_t>();
            if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                return false;
            out = static_cast<T>(v);
            return true;
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) return false;
            out = j.get<T>();
            return true;
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) return false;
            out = j.get<std::string>();
            return true;
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array()) return false;
            T items;
            items.reserve(j.size());
            for (const auto& e : j) {
                typename T::value_type v{};
                if (!TryRead(e, v)) return false;
                items.push_back(std::move(v));
            }
            out = std::move(items);
            return true;
        } else {
            // Records with their own from_json: their conversion may throw on a wrong type.
            try {
                T v = j.get<T>();
                out = std::move(v);
                return true;
            } catch (const std::exception&) {
                return false;
            }
        }
    }

private:
    template <class T>
    struct IsVector : std::false_type {};
    template <class T, class A>
    struct IsVector<std::vector<T, A>> : std::true_type {};
};
