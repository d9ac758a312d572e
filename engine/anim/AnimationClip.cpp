#include "engine/anim/AnimationClip.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include <sstream>
#include "engine/data/JsonNumbers.h"

#include "engine/core/Math.h"
#include "engine/platform/FileText.h"

namespace eng {

namespace {

struct PropertyName {
    AnimProperty property;
    const char* name;
};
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

std::nullopt_t Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

bool KnownFields(const nlohmann::json& obj, std::initializer_list<const char*> names,
                 const std::string& where, std::string* error) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* n : names) known |= it.key() == n;
        if (!known) {
            Fail(error, where + "unknown field \"" + it.key() + "\"");
            return false;
        }
    }
    return true;
}

// Clip names become file names: keep them inside the anim folder.
bool SafeClipName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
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
    if (name == "localRotation.z") return AnimProperty::LocalRotation;
    return std::nullopt;
}

float AnimationClip::LocalTime(float time) const {
    if (std::isnan(time) || length <= 0.0f) return 0.0f;
    if (loop) return std::isfinite(time) ? Repeat(time, length) : 0.0f;  // no lap holds infinity
    return std::clamp(time, 0.0f, length);
}

std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, std::string* error) {
    if (!j.is_object()) return Fail(error, "clip: expected an object with tracks");
    if (!KnownFields(j, {"name", "length", "loop", "tracks", "events"}, "clip: ", error)) return std::nullopt;
    AnimationClip clip;
    if (j.contains("name")) {
        if (!j.at("name").is_string()) return Fail(error, "name: not a string");
        clip.name = j.at("name").get<std::string>();
    }
    if (j.contains("loop")) {
        if (!j.at("loop").is_boolean()) return Fail(error, "loop: not true or false");
        clip.loop = j.at("loop").get<bool>();
    }
    if (!j.contains("tracks")) return Fail(error, "tracks: missing");
    const auto& tracks = j.at("tracks");
    if (!tracks.is_array()) return Fail(error, "tracks: not an array");
    float latest = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const auto& tj = tracks[i];
        std::string where = "tracks[" + std::to_string(i) + "]";
        if (!tj.is_object()) return Fail(error, where + ": not an object");
        if (!KnownFields(tj, {"path", "property", "curve", "keys"}, where + ": ", error)) return std::nullopt;
        AnimationTrack tr;
        if (tj.contains("path")) {
            if (!tj.at("path").is_string()) return Fail(error, where + ".path: not a string");
            tr.path = tj.at("path").get<std::string>();
        }
        if (!tj.contains("property")) return Fail(error, where + ".property: missing");
        if (!tj.at("property").is_string()) return Fail(error, where + ".property: not a string");
        auto prop = AnimPropertyFromName(tj.at("property").get<std::string>());
        if (!prop) return Fail(error, where + ".property: unknown property " + tj.at("property").dump());
        tr.property = *prop;
        bool hasCurve = tj.contains("curve"), hasKeys = tj.contains("keys");
        if (hasCurve == hasKeys) return Fail(error, where + ": needs either \"curve\" or \"keys\"");
        std::string curveError;
        auto curve = hasCurve ? AnimationCurve::FromJson(tj.at("curve"), &curveError)
                              : AnimationCurve::FromJson(tj.at("keys"), &curveError);
        if (!curve) return Fail(error, where + "." + (hasCurve ? "curve" : "keys") + ": " + curveError);
        if (curve->length() == 0) return Fail(error, where + ": the curve has no keys");
        tr.curve = std::move(*curve);
        latest = std::max(latest, tr.curve.EndTime());
        clip.tracks.push_back(std::move(tr));
    }
    if (j.contains("events")) {
        const auto& evs = j.at("events");
        if (!evs.is_array()) return Fail(error, "events: not an array");
        for (size_t i = 0; i < evs.size(); ++i) {
            const auto& ej = evs[i];
            std::string where = "events[" + std::to_string(i) + "]";
            if (!ej.is_object()) return Fail(error, where + ": not an object");
            if (!KnownFields(ej, {"time", "name"}, where + ": ", error)) return std::nullopt;
            AnimationEvent e;
            if (!ej.contains("time") || !ej.at("time").is_number())
                return Fail(error, where + ".time: missing or not a number");
            e.time = SafeFloat(ej.at("time"));
            if (!std::isfinite(e.time) || e.time < 0) return Fail(error, where + ".time: must be 0 or more");
            if (!ej.contains("name") || !ej.at("name").is_string() ||
                ej.at("name").get<std::string>().empty())
                return Fail(error, where + ".name: missing or not a string");
            e.name = ej.at("name").get<std::string>();
            latest = std::max(latest, e.time);
            clip.events.push_back(std::move(e));
        }
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    if (j.contains("length")) {
        const auto& lj = j.at("length");
        if (!lj.is_number()) return Fail(error, "length: not a number");
        clip.length = SafeFloat(lj);
        if (!std::isfinite(clip.length) || clip.length < 0) return Fail(error, "length: must be 0 or more");
        for (size_t i = 0; i < clip.events.size(); ++i)
            if (clip.events[i].time > clip.length)
                return Fail(error, "events: \"" + clip.events[i].name + "\" at " +
                                       std::to_string(clip.events[i].time) + " s lies beyond the length " +
                                       std::to_string(clip.length) + " s");
    } else {
        clip.length = latest;
    }
    return clip;
}

std::optional<AnimationClip> AnimationClip::Parse(std::string_view text, std::string_view file,
                                                  std::string* error) {
    const std::string rel(file);
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // what() starts with "[json.exception.parse_error.101] "; the rest says where. Numbers too large for
        // a double ("1e400") arrive as out_of_range rather than parse_error.
        std::string what = e.what();
        size_t cut = what.find("] ");
        return Fail(error,
                    rel + ": not valid JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2)));
    }
    std::string why;
    auto clip = FromJson(j, &why);
    if (!clip) return Fail(error, rel + ": " + why);
    return clip;
}

std::optional<AnimationClip> AnimationClip::Load(const std::filesystem::path& assetsDir,
                                                 std::string_view clipName, std::string* error) {
    std::string rel = "anim/" + std::string(clipName) + ".json";
    if (!SafeClipName(clipName))
        return Fail(error, "clip name \"" + std::string(clipName) + "\" is not allowed");
    auto text = ReadFileText(assetsDir / rel);
    if (!text) return Fail(error, rel + ": cannot be read");
    auto clip = Parse(*text, rel, error);
    if (clip) clip->name = std::string(clipName);
    return clip;
}

}  // namespace eng
