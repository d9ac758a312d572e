#include "engine/anim/Gradient.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/data/JsonNumbers.h"

namespace eng {

namespace {

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// A number in 0..1; on failure `error` names the field and the bad value.
bool ReadUnit(const nlohmann::json& j, const std::string& what, float& out, std::string* error) {
    if (!j.is_number()) return Fail(error, what + " is not a number");
    out = SafeFloat(j);
    if (!(std::isfinite(out) && out >= 0.0f && out <= 1.0f))
        return Fail(error, what + " " + j.dump() + " is outside 0..1");
    return true;
}

// Index of the first key with time > t (keys sorted); works for either key type.
template <class Key>
size_t UpperIndex(const std::vector<Key>& keys, float t) {
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    return static_cast<size_t>(it - keys.begin());
}

// Sample one channel set: `get` reads a key's value, `lerp` blends two of them.
template <class Key, class T, class Get, class LerpFn>
T Sample(const std::vector<Key>& keys, float t, GradientMode mode, T fallback, Get get, LerpFn lerp) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    size_t hi = UpperIndex(keys, t);
    const Key& a = keys[hi - 1];
    const Key& b = keys[hi];
    // Exactly on a key: that key, in both modes.
    if (t == a.time) return get(a);
    if (mode == GradientMode::Fixed) return get(b);
    float span = b.time - a.time;
    return lerp(get(a), get(b), span > 0 ? (t - a.time) / span : 1.0f);
}

}  // namespace

Gradient::Gradient() : Gradient({{Color::White(), 0}, {Color::White(), 1}}, {{1, 0}, {1, 1}}) {}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode m)
    : mode(m) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(),
                     [](const GradientColorKey& a, const GradientColorKey& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(),
                     [](const GradientAlphaKey& a, const GradientAlphaKey& b) { return a.time < b.time; });
    for (auto& k : colorKeys_) k.color.a = 1;
}

Color Gradient::Evaluate(float time) const {
    float t = std::isnan(time) ? 0.0f : Clamp01(time);
    Color c = Sample(
        colorKeys_, t, mode, Color::White(), [](const GradientColorKey& k) { return k.color; },
        [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
    c.a = Sample(
        alphaKeys_, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float f) { return Lerp(a, b, f); });
    return c;
}

nlohmann::json Gradient::ToJson() const {
    nlohmann::json ck = nlohmann::json::array(), ak = nlohmann::json::array();
    for (const auto& k : colorKeys_) ck.push_back({k.time, k.color.r, k.color.g, k.color.b});
    for (const auto& k : alphaKeys_) ak.push_back({k.time, k.alpha});
    return {{"mode", mode == GradientMode::Fixed ? "fixed" : "blend"}, {"colorKeys", ck}, {"alphaKeys", ak}};
}

std::optional<Gradient> Gradient::FromJson(const nlohmann::json& j, std::string* error) {
    if (!j.is_object()) {
        Fail(error, "gradient: expected an object with colorKeys and alphaKeys");
        return std::nullopt;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k != "mode" && k != "colorKeys" && k != "alphaKeys") {
            Fail(error, "gradient: unknown field \"" + k + "\"");
            return std::nullopt;
        }
    }
    GradientMode mode = GradientMode::Blend;
    if (j.contains("mode")) {
        const auto& m = j.at("mode");
        if (m == "blend") {
            mode = GradientMode::Blend;
        } else if (m == "fixed") {
            mode = GradientMode::Fixed;
        } else {
            Fail(error, "gradient: mode must be \"blend\" or \"fixed\", got " + m.dump());
            return std::nullopt;
        }
    }

    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    if (j.contains("colorKeys")) {
        const auto& arr = j.at("colorKeys");
        if (!arr.is_array()) {
            Fail(error, "colorKeys: not an array");
            return std::nullopt;
        }
        for (size_t i = 0; i < arr.size(); ++i) {
            const auto& e = arr[i];
            std::string where = "colorKeys[" + std::to_string(i) + "]";
            const nlohmann::json *time = nullptr, *rgb = nullptr;
            nlohmann::json packed;
            if (e.is_array()) {
                if (e.size() != 4) {
                    Fail(error, where + ": expected [time, r, g, b]");
                    return std::nullopt;
                }
                time = &e[0];
                packed = nlohmann::json::array({e[1], e[2], e[3]});
                rgb = &packed;
            } else if (e.is_object()) {
                for (auto it = e.begin(); it != e.end(); ++it)
                    if (it.key() != "time" && it.key() != "color") {
                        Fail(error, where + ": unknown field \"" + it.key() + "\"");
                        return std::nullopt;
                    }
                if (!e.contains("time") || !e.contains("color")) {
                    Fail(error, where + (e.contains("time") ? ": color is missing" : ": time is missing"));
                    return std::nullopt;
                }
                time = &e.at("time");
                rgb = &e.at("color");
            } else {
                Fail(error, where + ": a key must be an array or an object");
                return std::nullopt;
            }
            GradientColorKey key;
            if (!ReadUnit(*time, where + ": time", key.time, error)) return std::nullopt;
            if (!rgb->is_array() || rgb->size() < 3 || rgb->size() > 4) {
                Fail(error, where + ": color must be [r, g, b]");
                return std::nullopt;
            }
            float* ch[3] = {&key.color.r, &key.color.g, &key.color.b};
            const char* names[3] = {"r", "g", "b"};
            for (int c = 0; c < 3; ++c)
                if (!ReadUnit((*rgb)[c], where + ": color." + names[c], *ch[c], error)) return std::nullopt;
            colors.push_back(key);
        }
    }
    if (j.contains("alphaKeys")) {
        const auto& arr = j.at("alphaKeys");
        if (!arr.is_array()) {
            Fail(error, "alphaKeys: not an array");
            return std::nullopt;
        }
        for (size_t i = 0; i < arr.size(); ++i) {
            const auto& e = arr[i];
            std::string where = "alphaKeys[" + std::to_string(i) + "]";
            const nlohmann::json *time = nullptr, *alpha = nullptr;
            if (e.is_array()) {
                if (e.size() != 2) {
                    Fail(error, where + ": expected [time, alpha]");
                    return std::nullopt;
                }
                time = &e[0];
                alpha = &e[1];
            } else if (e.is_object()) {
                for (auto it = e.begin(); it != e.end(); ++it)
                    if (it.key() != "time" && it.key() != "alpha") {
                        Fail(error, where + ": unknown field \"" + it.key() + "\"");
                        return std::nullopt;
                    }
                if (!e.contains("time") || !e.contains("alpha")) {
                    Fail(error, where + (e.contains("time") ? ": alpha is missing" : ": time is missing"));
                    return std::nullopt;
                }
                time = &e.at("time");
                alpha = &e.at("alpha");
            } else {
                Fail(error, where + ": a key must be an array or an object");
                return std::nullopt;
            }
            GradientAlphaKey key;
            if (!ReadUnit(*time, where + ": time", key.time, error)) return std::nullopt;
            if (!ReadUnit(*alpha, where + ": alpha", key.alpha, error)) return std::nullopt;
            alphas.push_back(key);
        }
    }
    return Gradient(std::move(colors), std::move(alphas), mode);
}

}  // namespace eng
