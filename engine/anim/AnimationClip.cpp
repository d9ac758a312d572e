/*
 * Turns clip JSON into AnimationClip values and maps playing time to clip time. Load checks the
 * clip name, reads the file and passes its text to Parse, which hands the parsed JSON to FromJson,
 * where the members are validated. A failure at any stage comes back as nullopt with a message in
 * the caller's optional error string. Property names go through one table in both directions, so
 * reading and naming agree.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include <sstream>
#include "engine/data/JsonNumbers.h"
#include "engine/core/JsonReader.h"

#include "engine/core/Math.h"
#include "engine/platform/FileText.h"

namespace eng {

namespace {

struct PropertyName {
    AnimProperty property;
    const char* name;
};
// A new AnimProperty needs a row here; without one its name is reported as "?" and no clip can use
// it.
constexpr PropertyName kProperties[] = {
    {AnimProperty::LocalPositionX, "localPosition.x"},
    {AnimProperty::LocalPositionY, "localPosition.y"},
    {AnimProperty::LocalPositionZ, "localPosition.z"},
    {AnimProperty::LocalRotation, "localRotation"},
    {AnimProperty::LocalScaleX, "localScale.x"},
    {AnimProperty::LocalScaleY, "localScale.y"},
    {AnimProperty::ColorR, "color.r"},
    {AnimProperty::ColorG, "color.g"},
    {AnimProperty::ColorB, "color.b"},
    {AnimProperty::ColorA, "color.a"},
    {AnimProperty::Active, "active"},
};

// The returned nullopt_t converts to any optional, so callers can write the message and return in
// one statement. A null error pointer simply drops the message.
std::nullopt_t Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

// Clip names become file names: keep them inside the anim folder.
bool SafeClipName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    size_t start = 0;
    // Checks the name one '/'-separated part at a time. "ui/pop" passes as "ui" and "pop", while
    // "a//b" fails on its empty part and "../x" on its first.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            // Only these characters are accepted, so a backslash or a drive colon, which mean
            // something in Windows paths, is refused too.
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.' || c == ' ';
            if (!ok) return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

const char* AnimPropertyName(AnimProperty p) {
    for (const auto& e : kProperties)
        if (e.property == p) return e.name;
    return "?";
}

std::optional<AnimProperty> AnimPropertyFromName(std::string_view name) {
    for (const auto& e : kProperties)
        if (name == e.name) return e.property;
    // Accepted on reading only; AnimPropertyName gives the table's "localRotation" back.
    if (name == "localRotation.z") return AnimProperty::LocalRotation;
    return std::nullopt;
}

float AnimationClip::LocalTime(float time) const {
    // NaN has to be caught here because clamp would let it through, and a zero length must not
    // reach Repeat as its divisor. With length 2, time 5 gives 1 when looping and 2 when not.
    if (std::isnan(time) || length <= 0.0f) return 0.0f;
    if (loop) return std::isfinite(time) ? Repeat(time, length) : 0.0f;  // no lap holds infinity
    return std::clamp(time, 0.0f, length);
}

std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, std::string* error) {
    return ReadJsonValue(j, error, [](const JsonReader& r) {
        r.RequireObject("an object with tracks").AllowKeys({"name", "length", "loop", "tracks", "events"});
        AnimationClip clip;
        clip.name = r.String("name", "");
        clip.loop = r.Bool("loop", false);
        const JsonReader tracks = r["tracks"];
        tracks.RequireArray();
        // Collects the latest key or event time, the default for the clip's length. Starting at 0
        // keeps that default from being negative.
        float latest = 0;
        for (size_t i = 0; i < tracks.size(); ++i) {
            const JsonReader t = tracks[i];
            t.RequireObject().AllowKeys({"path", "property", "curve", "keys"});
            AnimationTrack tr;
            tr.path = t.String("path", "");
            const std::string property = t.String("property");
            auto prop = AnimPropertyFromName(property);
            // The dereference that follows relies on FailMember not returning.
            if (!prop) t.FailMember("property", "unknown property " + t["property"].json().dump());
            tr.property = *prop;
            bool hasCurve = t.Has("curve"), hasKeys = t.Has("keys");
            // Equal flags mean that both members are present or neither is, and both cases are
            // refused.
            if (hasCurve == hasKeys) t.Fail("needs either \"curve\" or \"keys\"");
            const char* member = hasCurve ? "curve" : "keys";
            tr.curve = AnimationCurve::Read(t[member]);
            // An empty curve has no last key to contribute to the length and no value to sample.
            if (tr.curve.length() == 0) t.Fail("the curve has no keys");
            latest = std::max(latest, tr.curve.EndTime());
            clip.tracks.push_back(std::move(tr));
        }
        if (r.Has("events")) {
            const JsonReader evs = r["events"];
            evs.RequireArray();
            for (size_t i = 0; i < evs.size(); ++i) {
                const JsonReader ev = evs[i];
                ev.RequireObject().AllowKeys({"time", "name"});
                AnimationEvent e;
                e.time = ev.Float("time", 0);
                e.name = ev.String("name");
                if (e.name.empty()) ev.FailMember("name", "expected a name, found an empty string");
                latest = std::max(latest, e.time);
                clip.events.push_back(std::move(e));
            }
            // A stable sort keeps events with equal times in file order, which is also the order
            // in which EventsBetween fires them within a lap.
            std::stable_sort(
                clip.events.begin(), clip.events.end(),
                [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
        // Without a "length" member, a last key at 0.5 and an event at 0.8 give a length of 0.8.
        clip.length = r.Float("length", 0, JsonReader::kInf, latest);
        // The default length already covers the events, so only an explicit one can be too short.
        // Curve keys beyond it are not refused.
        if (r.Has("length"))
            for (const AnimationEvent& e : clip.events)
                if (e.time > clip.length)
                    r.FailMember("events", "\"" + e.name + "\" at " + std::to_string(e.time) +
                                               " s lies beyond the length " + std::to_string(clip.length) +
                                               " s");
        return clip;
    });
}

std::optional<AnimationClip> AnimationClip::Parse(std::string_view text, std::string_view file,
                                                  std::string* error) {
    const std::string rel(file);
    auto j = ParseJson(text, rel, error);
    if (!j) return std::nullopt;
    // FromJson knows only the member at fault, so its message is held here until the file name can
    // be put in front. ParseJson is given the file name directly.
    std::string why;
    auto clip = FromJson(*j, &why);
    if (!clip) return Fail(error, rel + ": " + why);
    return clip;
}

std::optional<AnimationClip> AnimationClip::Load(const std::filesystem::path& assetsDir,
                                                 std::string_view clipName, std::string* error) {
    std::string rel = "anim/" + std::string(clipName) + ".json";
    // The name is checked before the path is used to open anything.
    if (!SafeClipName(clipName))
        return Fail(error, "clip name \"" + std::string(clipName) + "\" is not allowed");
    std::string why;
    auto text = ReadFileText(assetsDir / rel, &why);
    if (!text) return Fail(error, rel + ": cannot be read: " + why);
    auto clip = Parse(*text, rel, error);
    // Replaces any "name" member in the file, so a loaded clip carries the name it was requested
    // by.
    if (clip) clip->name = std::string(clipName);
    return clip;
}

}  // namespace eng
