#pragma once
// Small value types shared by the 2D renderer and its callers.
#include <compare>
#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

enum class BlendMode : uint8_t { Alpha, Additive, Multiply, Premultiplied };

// How a renderer reacts to sprite masks (see BatchPlanner.h for the scheme).
enum class MaskInteraction : uint8_t { None, VisibleInsideMask, VisibleOutsideMask };

// Draw order: sorting layer index first, then order in layer; submission order breaks ties.
struct SortKey {
    int layer = 0;
    int order = 0;
    constexpr auto operator<=>(const SortKey&) const = default;
};

struct Vertex2D {
    float x = 0, y = 0;  // world position
    float u = 0, v = 0;  // texture coordinates, origin at the image's top-left
    uint8_t r = 255, g = 255, b = 255, a = 255;
    static Vertex2D Make(Vec2 p, Vec2 uv, Color c) {
        // NaN (a gradient along a line whose length overflows) becomes 0; std::clamp would pass it through.
        auto q = [](float f) {
            return static_cast<uint8_t>((f > 0.0f ? std::min(f, 1.0f) : 0.0f) * 255.0f + 0.5f);
        };
        return {p.x, p.y, uv.x, uv.y, q(c.r), q(c.g), q(c.b), q(c.a)};
    }
};

}  // namespace eng
