/*
 * Turns JSON or code-supplied keyframes into a sorted list and samples it at a given time. Every
 * way of building a curve from keys ends in SetKeys, whose sort by time is what the binary search
 * in Evaluate depends on. Reading accepts the short array and the named object form of a key,
 * while writing produces only the array form, with infinite tangents as strings so that they can
 * be read back.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/data/JsonNumbers.h"
#include "engine/core/JsonReader.h"

namespace eng {

namespace {

// A tangent: a number, or "inf" / "-inf" ("infinity" also accepted, any case) for a step.
float Tangent(const JsonReader& r) {
    const nlohmann::json& j = r.json();
    if (j.is_number()) {
        // A NaN is not returned here and drops through to the failure at the end, so it cannot
        // reach the curve.
        float f = SafeFloat(j);
        if (!std::isnan(f)) return f;
    } else if (j.is_string()) {
        std::string s = j.get<std::string>();
        // The unsigned char parameter matters: tolower is undefined for the negative values a
        // plain char may hold.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        constexpr float inf = std::numeric_limits<float>::infinity();
        if (s == "inf" || s == "+inf" || s == "infinity" || s == "+infinity") return inf;
        if (s == "-inf" || s == "-infinity") return -inf;
    }
    r.Fail("expected a number, \"inf\" or \"-inf\", " + JsonFound(j));
}

Keyframe ReadKey(const JsonReader& k) {
    Keyframe key;
    if (k.json().is_array()) {
        if (k.size() != 2 && k.size() != 4)
            k.Fail("expected [time, value] or [time, value, inTangent, outTangent], got " +
                   std::to_string(k.size()) + " numbers");
        key.time = k[0].AsFloat();
        key.value = k[1].AsFloat();
        if (k.size() == 4) {
            key.inTangent = Tangent(k[2]);
            key.outTangent = Tangent(k[3]);
        }
        return key;
    }
    if (!k.json().is_object()) k.Fail("a key must be an array or an object, " + JsonFound(k.json()));
    k.AllowKeys({"time", "value", "inTangent", "outTangent"});
    key.time = k.Float("time");
    key.value = k.Float("value");
    if (k.Has("inTangent")) key.inTangent = Tangent(k["inTangent"]);
    if (k.Has("outTangent")) key.outTangent = Tangent(k["outTangent"]);
    return key;
}

nlohmann::json TangentJson(float t) {
    // nlohmann would write an infinite number as null, which Tangent rejects.
    if (std::isinf(t)) return t > 0 ? "inf" : "-inf";
    return t;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    // Two inner keys at one time make a jump, and their given order decides its direction. With
    // keys (0, 0), (1, 5), (1, 9), (2, 9), the curve heads for 5 just before time 1 and is 9 at
    // time 1.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero in the slope.
    if (t0 == t1) return AnimationCurve({{t0, v0, 0, 0}});
    // From (0, 0) to (2, 6) the slope is 3. With this slope at both ends the cubic terms cancel,
    // so time 1 gives 3.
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
    // The two early returns above leave only times strictly between the end keys, so both a and b
    // exist here.
    float dt = b.time - a.time;
    if (dt <= 0.0f) return a.value;
    float t = (time - a.time) / dt;
    // Tangents are slopes per second, but the cubic runs over t from 0 to 1, so they are scaled by
    // the length of the segment.
    float m0 = a.outTangent * dt;
    float m1 = b.inTangent * dt;
    // An infinite tangent on either side holds the left value until the next key: a step.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return a.value;
    // The four Hermite weights. For flat keys (0, 0) and (2, 10) at time 0.5, t is 0.25, h01 is
    // 0.15625 and the result is 1.5625, where a straight line would give 2.5.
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
    // On its own, the bare array form reads as if it were the "keys" member: messages name keys[i] either
    // way.
    return ReadJsonValue(
        j, error, [&](const JsonReader& r) { return Read(j.is_array() ? JsonReader(j, "", "keys") : r); });
}

AnimationCurve AnimationCurve::Read(const JsonReader& r) {
    const nlohmann::json& j = r.json();
    if (!j.is_array() && !j.is_object())
        r.Fail("expected {\"keys\": [...]} or an array of keys, " + JsonFound(j));
    // A bare array is itself the key list; an object may hold nothing but "keys".
    const JsonReader keys = j.is_array() ? r : r.AllowKeys({"keys"})["keys"];
    keys.RequireArray();
    std::vector<Keyframe> out;
    out.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) out.push_back(ReadKey(keys[i]));
    return AnimationCurve(std::move(out));
}

}  // namespace eng
