#pragma once
// Reads and writes editor fields of components known only by their registered type name ("Text", "Image",
// "SpriteRenderer", "Camera", ...), through the component registry. Level objects use it for the drawing
// and UI pieces they only tint or label; every call is a no-op (nullopt / false) when the object has no
// such component or the type has no such field.
#include <optional>
#include <string_view>

#include "engine/data/ComponentRegistry.h"

class ComponentFields {
public:
    // The first component of that type on the object itself.
    static eng::Component* Find(const eng::Object& o, std::string_view type);
    // The first one on the object or its descendants, depth first (inactive ones too).
    static eng::Component* FindInChildren(eng::Object& o, std::string_view type);
    static std::optional<eng::Json> Get(const eng::Component& c, std::string_view field);
    static bool Set(eng::Component& c, std::string_view field, const eng::Json& value);
    static std::optional<eng::Json> Get(const eng::Object& o, std::string_view type, std::string_view field);
    static bool Set(eng::Object& o, std::string_view type, std::string_view field, const eng::Json& value);
    // Adds a registered component by type name; nullptr when the type is not registered.
    static eng::Component* Add(eng::Object& o, std::string_view type);

    static eng::Json ToJson(const eng::Color& c) { return eng::Json::array({c.r, c.g, c.b, c.a}); }
    static std::optional<eng::Color> ColorOf(const eng::Json& j);
};
