#pragma once
// The two vector operations the blob and the portals turn things with.
#include "engine/core/Math.h"

class Vector2Extension {
public:
    // Counter-clockwise by degrees.
    static eng::Vec2 Rotate(eng::Vec2 v, float degrees);
    // The clockwise perpendicular.
    static eng::Vec2 Perp(eng::Vec2 v) { return {v.y, -v.x}; }
};
