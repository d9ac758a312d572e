#pragma once
// Reads and writes the few renderer and camera values the blob and the camera drive (sprite colour, trail
// width and start colour, orthographic size), by component type and field name through the component
// registry. Each answers nullopt / does nothing when the object has no such component.
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {
class Component;
class Object;
}  // namespace eng

class RenderFields {
public:
    static std::optional<eng::Color> SpriteColor(const eng::Object& o);
    static void SetSpriteColor(eng::Object& o, eng::Color c);
    static std::optional<float> TrailWidth(const eng::Object& o);
    static void SetTrailWidth(eng::Object& o, float w);
    static std::optional<eng::Color> TrailStartColor(const eng::Object& o);
    static void SetTrailStartColor(eng::Object& o, eng::Color c);
    static std::optional<float> OrthographicSize(const eng::Object& o);
    static void SetOrthographicSize(eng::Object& o, float size);

    // The first component of that registered type on the object (not its children).
    static eng::Component* Find(const eng::Object& o, std::string_view typeName);
};
