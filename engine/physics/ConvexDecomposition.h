#pragma once
// Splits a simple outline (convex or concave, either winding) into convex pieces Box2D can take.
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class ConvexDecomposition {
public:
    // Ear-clips the outline, then merges neighbouring pieces while they stay convex and within
    // `maxVertices`. Pieces come out counter-clockwise. Degenerate outlines give no pieces.
    static std::vector<std::vector<Vec2>> Split(const std::vector<Vec2>& outline, int maxVertices = 8);
    // Doubled signed area: positive for a counter-clockwise outline.
    static float SignedArea2(const std::vector<Vec2>& pts);
    static bool IsConvex(const std::vector<Vec2>& ccw);
};

}  // namespace eng
