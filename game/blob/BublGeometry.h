#pragma once
// The few geometry helpers the blob needs (angle normalisation, rotation, circle points, the no-position
// marker), with the same contracts as the shared Utils / Vector2Extension helpers, until those are linked in.
#include <vector>

#include "engine/core/Math.h"

class BublGeometry {
public:
    // Stands for no position at all.
    static constexpr eng::Vec2 V2_INFINITY{1000000.0f, 1000000.0f};
    static bool IsV2Infinity(eng::Vec2 v);
    // Brings `deg` within 180 of `norm_angle` by whole turns.
    static void NormAngleForNormAngle(float& deg, float norm_angle);
    // Counter-clockwise.
    static eng::Vec2 Rotate(eng::Vec2 v, float degrees);
    // Points on the circle from angle 0 in n steps, both ends included when the single-precision sum lands
    // on 2 pi (n = 8 gives 9 points).
    static void CalcCirclePoints(eng::Vec2 center, float r, int n_pounts, std::vector<eng::Vec2>& output);
};
