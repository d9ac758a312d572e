/*
 * Blends colour and alpha over a time from 0 to 1, using two key lists that are independent of
 * each other in length and timing. SetKeys sorts both by time, and Evaluate samples each through
 * the same template and joins the results. The JSON reader checks that times and channels lie in
 * range before it builds the gradient, whereas keys set from code are taken without that check.
 */
#include "engine/anim/Gradient.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/JsonReader.h"

namespace eng {

namespace {

// Index of the first key with time > t (keys sorted); works for either key type.
template <class Key>
size_t UpperIndex(const std::vector<Key>& keys, float t) {
    // Strictly later keys only, so among keys of equal time the last one becomes the left end of
    // the segment.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    return static_cast<size_t>(it - keys.begin());
}

// Sample one channel set: `get` reads a key's value, `lerp` blends two of them.
template <class Key, class T, class Get, class LerpFn>
T Sample(const std::vector<Key>& keys, float t, GradientMode mode, T fallback, Get get, LerpFn lerp) {
    // An empty list is allowed: Evaluate passes white for missing colours and 1 for missing alpha.
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    // With both ends handled, hi lies between 1 and the last index, so both lookups below are
    // valid. This needs sorted keys and a t that is not NaN, which SetKeys and Evaluate provide.
    if (t >= keys.back().time) return get(keys.back());
    size_t hi = UpperIndex(keys, t);
    const Key& a = keys[hi - 1];
    const Key& b = keys[hi];
    // Exactly on a key: that key, in both modes.
    if (t == a.time) return get(a);
    // A fixed gradient shows the key that ends the segment, not the one that starts it. With red
    // at 0, green at 0.5 and blue at 1, time 0.3 is green.
    if (mode == GradientMode::Fixed) return get(b);
    float span = b.time - a.time;
    // Between keys at 0.2 and 0.6, time 0.3 gives a blend factor of 0.25.
    return lerp(get(a), get(b), span > 0 ? (t - a.time) / span : 1.0f);
}

}  // namespace

// Opaque white throughout. A colour key takes its colour before its time here, the reverse of the
// order in the JSON array.
Gradient::Gradient() : Gradient({{Color::White(), 0}, {Color::White(), 1}}, {{1, 0}, {1, 1}}) {}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode m)
    : mode(m) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
    // A stable sort keeps colour keys of equal time in the order given, which is what lets two of
    // them form a hard edge.
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(),
                     [](const GradientColorKey& a, const GradientColorKey& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(),
                     [](const GradientAlphaKey& a, const GradientAlphaKey& b) { return a.time < b.time; });
    // Alpha comes from the alpha keys alone, so whatever the colours carried is reset. Two
    // gradients that differ only there end up with the same colour keys.
    for (auto& k : colorKeys_) k.color.a = 1;
}

Color Gradient::Evaluate(float time) const {
    // NaN is replaced first, so it samples the start of the gradient.
    float t = std::isnan(time) ? 0.0f : Clamp01(time);
    Color c = Sample(
        colorKeys_, t, mode, Color::White(), [](const GradientColorKey& k) { return k.color; },
        [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
    // Overwrites the alpha that came with the sampled colour.
    c.a = Sample(
        alphaKeys_, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float f) { return Lerp(a, b, f); });
    return c;
}

nlohmann::json Gradient::ToJson() const {
    nlohmann::json ck = nlohmann::json::array(), ak = nlohmann::json::array();
    // The colour's alpha is left out because SetKeys has fixed it at 1.
    for (const auto& k : colorKeys_) ck.push_back({k.time, k.color.r, k.color.g, k.color.b});
    for (const auto& k : alphaKeys_) ak.push_back({k.time, k.alpha});
    return {{"mode", mode == GradientMode::Fixed ? "fixed" : "blend"}, {"colorKeys", ck}, {"alphaKeys", ak}};
}

std::optional<Gradient> Gradient::FromJson(const nlohmann::json& j, std::string* error) {
    return ReadJsonValue(j, error, [](const JsonReader& r) { return Read(r); });
}

Gradient Gradient::Read(const JsonReader& r) {
    // Each member may be absent. An empty object loads as a blend gradient without keys, which
    // evaluates to opaque white.
    r.RequireObject("an object with colorKeys and alphaKeys").AllowKeys({"mode", "colorKeys", "alphaKeys"});
    GradientMode mode = GradientMode::Blend;
    if (r.Has("mode")) {
        const std::string m = r.String("mode");
        if (m == "fixed")
            mode = GradientMode::Fixed;
        else if (m != "blend")
            r.FailMember("mode", "expected \"blend\" or \"fixed\", " + JsonFound(r["mode"].json()));
    }
    // Times and channels are 0..1; colours may carry a fourth (alpha) number, which alphaKeys replace.
    auto color = [](const JsonReader& c, size_t first, Color& out) {
        out.r = c[first].AsFloat(0, 1);
        out.g = c[first + 1].AsFloat(0, 1);
        out.b = c[first + 2].AsFloat(0, 1);
    };
    std::vector<GradientColorKey> colors;
    if (r.Has("colorKeys")) {
        const JsonReader keys = r["colorKeys"];
        keys.RequireArray();
        for (size_t i = 0; i < keys.size(); ++i) {
            const JsonReader k = keys[i];
            GradientColorKey key;
            if (k.json().is_array()) {
                if (k.size() != 4) k.Fail("expected [time, r, g, b], " + JsonFound(k.json()));
                key.time = k[0].AsFloat(0, 1);
                // The channels start at index 1 here because the time comes first; in the object
                // form the colour has its own array and they start at 0.
                color(k, 1, key.color);
            } else {
                if (!k.json().is_object())
                    k.Fail("a key must be an array or an object, " + JsonFound(k.json()));
                k.AllowKeys({"time", "color"});
                key.time = k.Float("time", 0, 1);
                const JsonReader c = k["color"];
                // A fourth number passes this size check but is not read, so its type and range go
                // unchecked.
                if (!c.json().is_array() || c.size() < 3 || c.size() > 4)
                    c.Fail("expected [r, g, b], " + JsonFound(c.json()));
                color(c, 0, key.color);
            }
            colors.push_back(key);
        }
    }
    std::vector<GradientAlphaKey> alphas;
    if (r.Has("alphaKeys")) {
        const JsonReader keys = r["alphaKeys"];
        keys.RequireArray();
        for (size_t i = 0; i < keys.size(); ++i) {
            const JsonReader k = keys[i];
            GradientAlphaKey key;
            if (k.json().is_array()) {
                // The size is checked before indexing, so a key of the wrong length is reported as
                // a whole.
                if (k.size() != 2) k.Fail("expected [time, alpha], " + JsonFound(k.json()));
                key.time = k[0].AsFloat(0, 1);
                key.alpha = k[1].AsFloat(0, 1);
            } else {
                if (!k.json().is_object())
                    k.Fail("a key must be an array or an object, " + JsonFound(k.json()));
                k.AllowKeys({"time", "alpha"});
                key.time = k.Float("time", 0, 1);
                key.alpha = k.Float("alpha", 0, 1);
            }
            alphas.push_back(key);
        }
    }
    // The keys may appear in any order in the JSON, since the constructor sorts them.
    return Gradient(std::move(colors), std::move(alphas), mode);
}

}  // namespace eng
