#pragma once
// A colour over normalised time 0..1, with colour keys and alpha keys kept apart (so the transparency can be
// shaped independently of the hue), blended linearly or held per key.
//
// JSON:
//   {"mode": "blend" | "fixed",                                   (optional, blend by default)
//    "colorKeys": [{"time": 0, "color": [r, g, b]}, ...]  or  [[time, r, g, b], ...],
//    "alphaKeys": [{"time": 0, "alpha": 1}, ...]          or  [[time, alpha], ...]}
// Times lie in 0..1 and channels in 0..1. A colour may carry a fourth channel, which is ignored: the alpha
// comes from the alpha keys. Missing or empty key lists mean white / opaque.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class JsonReader;

struct GradientColorKey {
    Color color;  // r, g, b used; a ignored
    float time = 0;
    constexpr bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    constexpr bool operator==(const GradientAlphaKey&) const = default;
};

enum class GradientMode {
    Blend,  // linear between the two keys around the time
    Fixed,  // the value of the later of the two keys around the time
};

class Gradient {
public:
    // White and opaque from 0 to 1.
    Gradient();
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    // time is clamped to 0..1; outside the first/last key that key's value holds.
    Color Evaluate(float time) const;

    // Keys are kept sorted by time.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
    GradientMode mode = GradientMode::Blend;

    bool operator==(const Gradient&) const = default;

    nlohmann::json ToJson() const;
    // nullopt on bad data, with `error` (if given) saying where and what, e.g. "colorKeys[1]: time 1.5 is
    // outside 0..1".
    static std::optional<Gradient> FromJson(const nlohmann::json& j, std::string* error = nullptr);
    // The same from a place in a larger document; throws JsonLoadError naming the full path.
    static Gradient Read(const JsonReader& r);

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace eng
