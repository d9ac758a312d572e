#pragma once
// One chapter of the catalogue: its level ids in play order (editor data).
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/core/JsonReader.h"

struct Chapter {
    std::vector<std::string> levels;
};

// Read from data as {"levels": ["level_1", ...]}.
template <>
struct eng::FieldTraits<Chapter> {
    static constexpr const char* name = "chapter";
    static std::string Read(const Json& j, Chapter& v, LoadContext& ctx, Component& self) {
        if (!j.is_object()) return JsonTypeError("a chapter {\"levels\": [...]}", j);
        static constexpr std::string_view keys[] = {"levels"};
        if (const std::string* k = FirstUnknownKey(j, keys))
            return "unknown chapter key \"" + *k + "\" (allowed: " + KeyList(keys) + ")";
        if (!j.contains("levels")) return "a chapter needs \"levels\"";
        return FieldTraits<std::vector<std::string>>::Read(j["levels"], v.levels, ctx, self);
    }
    static Json Write(const Chapter& v) { return Json{{"levels", v.levels}}; }
};
