#pragma once
// Turns outlines in a collider's local space into Box2D polygons in its body's frame.
#include <memory>
#include <vector>

#include "engine/core/Math.h"

class b2Shape;

namespace eng {

class PolygonShapes {
public:
    // Splits when needed; pieces too thin for Box2D are dropped.
    static void Append(const std::vector<Vec2>& localOutline, Vec2 offset, const Affine2& toBody,
                       std::vector<std::unique_ptr<b2Shape>>& out);
    // One convex piece (at most 8 vertices); false when it is degenerate.
    static bool AppendConvex(const std::vector<Vec2>& bodyPoints, std::vector<std::unique_ptr<b2Shape>>& out);
};

}  // namespace eng
