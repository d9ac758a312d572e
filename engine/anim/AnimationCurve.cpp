#include "engine/anim/AnimationCurve.h"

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

// A tangent: a number, or "inf" / "-inf" ("infinity" also accepted, any case) for a step.
bool ReadTangent(const nlohmann::json& j, float& out) {
    if (j.is_number()) {
        out = SafeFloat(j);
        return !std::isnan(out);
    }
    if (!j.is_string()) return false;
    std::string s = j.get<std::string>();
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    constexpr float inf = std::numeric_limits<float>::infinity();
    if (s == "inf" || s == "+inf" || s == "infinity" || s == "+infinity") {
        out = inf;
        return true;
    }
    if (s == "-inf" || s == "-infinity") {
        out = -inf;
        return true;
    }
    return false;
}

bool ReadFinite(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    out = SafeFloat(j);
    return std::isfinite(out);
}

bool ReadKey(const nlohmann::json& j, const std::string& where, Keyframe& key, std::string* error) {
    if (j.is_array()) {
        if (j.size() != 2 && j.size() != 4)
            return Fail(error, where +
                                   ": expected [time, value] or [time, value, inTangent, outTangent], got " +
                                   std::to_string(j.size()) + " numbers");
        if (!ReadFinite(j[0], key.time)) return Fail(error, where + ": time is not a finite number");
        if (!ReadFinite(j[1], key.value)) return Fail(error, where + ": value is not a finite number");
        if (j.size() == 4) {
            if (!ReadTangent(j[2], key.inTangent)) return Fail(error, where + ": inTangent is not a number");
            if (!ReadTangent(j[3], key.outTangent))
                return Fail(error, where + ": outTangent is not a number");
        }
        return true;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k != "time" && k != "value" && k != "inTangent" && k != "outTangent")
                return Fail(error, where + ": unknown field \"" + k + "\"");
        }
        if (!j.contains("time")) return Fail(error, where + ": time is missing");
        if (!j.contains("value")) return Fail(error, where + ": value is missing");
        if (!ReadFinite(j["time"], key.time)) return Fail(error, where + ": time is not a finite number");
        if (!ReadFinite(j["value"], key.value)) return Fail(error, where + ": value is not a finite number");
        if (j.contains("inTangent") && !ReadTangent(j["inTangent"], key.inTangent))
            return Fail(error, where + ": inTangent is not a number");
        if (j.contains("outTangent") && !ReadTangent(j["outTangent"], key.outTangent))
            return Fail(error, where + ": outTangent is not a number");
        return true;
    }
    return Fail(error, where + ": a key must be an array or an object");
}

nlohmann::json TangentJson(float t) {
    if (std::isinf(t)) return t > 0 ? "inf" : "-inf";
    return t;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(Keyframe key) {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    return static_cast<int>(keys_.insert(it, key) - keys_.begin());
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({{t0, v0, 0, 0}});
    float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({{t0, v0, 0, 0}});
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN fails every comparison below and would send the search past the last key.
    if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key strictly after `time`; the segment starts at the key before it.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(hi - 1);
    const Keyframe& b = *hi;
    float dt = b.time - a.time;
    if (dt <= 0.0f) return a.value;
    float t = (time - a.time) / dt;
    float m0 = a.outTangent * dt;
    float m1 = b.inTangent * dt;
    // An infinite tangent on either side holds the left value until the next key: a step.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return a.value;
    float t2 = t * t, t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1;
    float h10 = t3 - 2 * t2 + t;
    float h01 = -2 * t3 + 3 * t2;
    float h11 = t3 - t2;
    return h00 * a.value + h10 * m0 + h01 * b.value + h11 * m1;
}

nlohmann::json AnimationCurve::ToJson() const {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : keys_)
        keys.push_back({k.time, k.value, TangentJson(k.inTangent), TangentJson(k.outTangent)});
    return {{"keys", keys}};
}

std::optional<AnimationCurve> AnimationCurve::FromJson(const nlohmann::json& j, std::string* error) {
    const nlohmann::json* keys = nullptr;
    if (j.is_array()) {
        keys = &j;
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "keys") {
                Fail(error, "curve: unknown field \"" + it.key() + "\"");
                return std::nullopt;
            }
        if (!j.contains("keys")) {
            Fail(error, "curve: keys is missing");
            return std::nullopt;
        }
        keys = &j["keys"];
        if (!keys->is_array()) {
            Fail(error, "curve: keys is not an array");
            return std::nullopt;
        }
    } else {
        Fail(error, "curve: expected {\"keys\": [...]} or an array of keys");
        return std::nullopt;
    }
    std::vector<Keyframe> out;
    out.reserve(keys->size());
    for (size_t i = 0; i < keys->size(); ++i) {
        Keyframe k;
        if (!ReadKey((*keys)[i], "keys[" + std::to_string(i) + "]", k, error)) return std::nullopt;
        out.push_back(k);
    }
    return AnimationCurve(std::move(out));
}

}  // namespace eng
