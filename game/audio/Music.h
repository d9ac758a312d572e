/*
 * Holds one playlist entry and converts it to and from JSON. Read rejects anything but an object
 * with known keys and returns the first problem as text, an empty string meaning success.
 */
#pragma once
// One track of the playlist (editor data).
#include <string>

#include "engine/data/ComponentRegistry.h"
#include "engine/core/JsonReader.h"

struct Music {
    std::string clip;
    float volume = 1.0f;
};

// Read from data as {"clip": "sounds/music_drift.ogg", "volume": 0.8}; the volume may be left out.
template <>
struct eng::FieldTraits<Music> {
    static constexpr const char* name = "music";
    static std::string Read(const Json& j, Music& v, LoadContext& ctx, Component& self) {
        if (!j.is_object()) return JsonTypeError("a track {\"clip\", \"volume\"}", j);
        static constexpr std::string_view keys[] = {"clip", "volume"};
        if (const std::string* k = FirstUnknownKey(j, keys))
            return "unknown track key \"" + *k + "\" (allowed: " + KeyList(keys) + ")";
        std::string e;
        // An absent key leaves its field as it was, so volume stays 1 by default; an error in the
        // clip stops the volume from being read.
        if (j.contains("clip")) e = FieldTraits<std::string>::Read(j["clip"], v.clip, ctx, self);
        if (e.empty() && j.contains("volume")) e = FieldTraits<float>::Read(j["volume"], v.volume, ctx, self);
        return e;
    }
    static Json Write(const Music& v) { return Json{{"clip", v.clip}, {"volume", v.volume}}; }
};
