#pragma once
// A float curve over time made of keyframes with tangents, evaluated the way designers expect from the
// editor: cubic Hermite between neighbouring keys, a step where a tangent is infinite, and the end keys'
// values held before the first and after the last key.
//
// JSON (both forms load; tangents may be written as "inf" / "-inf" since JSON has no infinity):
//   {"keys": [[time, value, inTangent, outTangent], ...]}        (a key of two numbers has flat tangents)
//   [{"time": t, "value": v, "inTangent": i, "outTangent": o}, ...]  (tangents optional, 0 by default)
// Either form may also hold keys of the other kind, e.g. {"keys": [{"time": 0, "value": 1}]}.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class JsonReader;

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key (value per second)
    float outTangent = 0;  // slope leaving the key
    constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept sorted by time (stable, so equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Two keys holding `value` with flat tangents.
    static AnimationCurve Constant(float t0, float t1, float value);
    // A straight line: both tangents are the slope. Equal times give one key at (t0, v0).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // S-shaped: flat tangents at both ends. Equal times give one key at (t0, v0).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // No keys: 0. Before the first key (or NaN) / after the last: that key's value.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    void SetKeys(std::vector<Keyframe> keys);
    float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    bool operator==(const AnimationCurve&) const = default;

    // Writes the compact {"keys": [[t, v, in, out], ...]} form.
    nlohmann::json ToJson() const;
    // nullopt on bad data, with `error` (if given) saying where and what, e.g. "keys[2][0]: expected a
    // number, found string \"x\"".
    static std::optional<AnimationCurve> FromJson(const nlohmann::json& j, std::string* error = nullptr);
    // The same from a place in a larger document; throws JsonLoadError naming the full path.
    static AnimationCurve Read(const JsonReader& r);

private:
    std::vector<Keyframe> keys_;
};

}  // namespace eng
