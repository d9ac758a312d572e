#pragma once
// One track of the playlist (editor data).
#include <string>

#include "engine/data/ComponentRegistry.h"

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
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string e;
            if (it.key() == "clip")
                e = FieldTraits<std::string>::Read(it.value(), v.clip, ctx, self);
            else if (it.key() == "volume")
                e = FieldTraits<float>::Read(it.value(), v.volume, ctx, self);
            else
                e = "unknown track key \"" + it.key() + "\"";
            if (!e.empty()) return e;
        }
        return "";
    }
    static Json Write(const Music& v) { return Json{{"clip", v.clip}, {"volume", v.volume}}; }
};
