#pragma once
// The data of one animation clip: curves that drive properties of an object and of its descendants, plus
// named events. It knows nothing of objects: Sample() hands (path, property, value) to whoever applies them.
//
// File: assets/anim/<clip name>.json; the clip is played by that name.
//   {
//     "length": 1.0,          optional, seconds; default: the latest key or event time
//     "loop": false,          optional
//     "tracks": [
//       {"path": "",            the animated object itself; "a/b" names child b of child a
//        "property": "localScale.x",
//        "curve": {"keys": [[0, 1, 0, 0], [0.5, 1.2, 0, 0]]}},   any AnimationCurve JSON form
//       {"path": "sprite", "property": "color.a", "keys": [[0, 1], [1, 0]]}   "keys" may stand for "curve"
//     ],
//     "events": [{"time": 0.5, "name": "OnHit"}]    optional
//   }
// Properties: localPosition.x/y/z, localRotation (degrees about z; "localRotation.z" also accepted),
// localScale.x/y, color.r/g/b/a (of the object's sprite, image or text; color.a is its alpha),
// active (the object is active while the value is >= 0.5; give it step keys).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"

namespace eng {

enum class AnimProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalRotation,
    LocalScaleX,
    LocalScaleY,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    Active,
};
// The file name of a property, e.g. "localPosition.x".
const char* AnimPropertyName(AnimProperty p);
std::optional<AnimProperty> AnimPropertyFromName(std::string_view name);

struct AnimationTrack {
    std::string path;  // "" = the animated object, else child names joined by '/'
    AnimProperty property = AnimProperty::LocalPositionX;
    AnimationCurve curve;
};

struct AnimationEvent {
    float time = 0;
    std::string name;
};

class AnimationClip {
public:
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time

    // Clip-local time for a playing time: wrapped into 0..length when looping, else clamped to it.
    float LocalTime(float time) const;

    // Evaluates every track at LocalTime(time) and calls fn(path, property, value) in track order.
    template <class Fn>
    void Sample(float time, Fn&& fn) const {
        float t = LocalTime(time);
        for (const AnimationTrack& tr : tracks) fn(tr.path, tr.property, tr.curve.Evaluate(t));
    }

    // Calls fn(event) for each event passed while playing time advances from `from` to `to` (from <= to),
    // counting from <= time < to, laps included when looping. A non-looping clip fires the events at its end
    // once, when `to` reaches the length. from == to fires nothing, so an event at 0 fires on the first
    // advance.
    template <class Fn>
    void EventsBetween(float from, float to, Fn&& fn) const;
    static constexpr double kMaxLapsPerAdvance = 1000;

    // nullopt on bad data with `error` naming the field, e.g. "tracks[1].property: unknown property \"x\"".
    static std::optional<AnimationClip> FromJson(const nlohmann::json& j, std::string* error = nullptr);
    // Parses clip text (unnamed); errors begin with `file`, which only names the text in them.
    static std::optional<AnimationClip> Parse(std::string_view text, std::string_view file,
                                              std::string* error = nullptr);
    // Reads <assetsDir>/anim/<clipName>.json; the clip's name is clipName. Names may use '/' for sub-folders
    // but cannot leave the anim folder. Errors begin with the file name.
    static std::optional<AnimationClip> Load(const std::filesystem::path& assetsDir,
                                             std::string_view clipName, std::string* error = nullptr);
};

template <class Fn>
void AnimationClip::EventsBetween(float from, float to, Fn&& fn) const {
    if (!(to > from) || events.empty()) return;
    if (!loop || length <= 0.0f) {
        // Already past the end: the end events fired when it was reached.
        if (from > length || (from == length && length > 0.0f)) return;
        bool reachesEnd = to >= length;
        float lo = std::max(from, 0.0f);
        for (const AnimationEvent& e : events)
            if (e.time >= lo && (e.time < to || (reachesEnd && e.time >= length))) fn(e);
        return;
    }
    // Looping: each lap k shows event e at e.time + k * length. An advance over more than kMaxLapsPerAdvance
    // laps (a tiny length, a long stall) fires each event once instead. Laps are counted in double, so no
    // lap number overflows.
    const double len = length;
    const double firstLap = std::floor(from / len) - 1, lastLap = std::floor(to / len);
    if (!(lastLap - firstLap <= kMaxLapsPerAdvance)) {
        for (const AnimationEvent& e : events) fn(e);
        return;
    }
    const long laps = static_cast<long>(lastLap - firstLap);
    for (long k = 0; k <= laps; ++k) {
        float base = static_cast<float>((firstLap + static_cast<double>(k)) * len);
        for (const AnimationEvent& e : events) {
            float at = base + e.time;
            if (at >= from && at < to) fn(e);
        }
    }
}

}  // namespace eng
