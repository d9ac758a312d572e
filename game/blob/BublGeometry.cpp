/*
 * Stateless angle and vector maths: angles come in as degrees, and radians appear only inside the
 * functions.
 */
#include "game/blob/BublGeometry.h"

#include <cmath>

bool BublGeometry::IsV2Infinity(eng::Vec2 v) {
    double dx = static_cast<double>(v.x) - V2_INFINITY.x, dy = static_cast<double>(v.y) - V2_INFINITY.y;
    return std::sqrt(dx * dx + dy * dy) <= 0.1;
}

// For example, deg 350 with norm_angle 10 is above 190, so one turn comes off and -10 is left.
void BublGeometry::NormAngleForNormAngle(float& deg, float norm_angle) {
    float d = deg;
    while (d > norm_angle + 180.0f) d -= 360.0f;
    while (d < norm_angle - 180.0f) d += 360.0f;
    if (d != deg) deg = d;
}

eng::Vec2 BublGeometry::Rotate(eng::Vec2 v, float degrees) {
    float a = degrees * 0.017453292f;
    float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

void BublGeometry::CalcCirclePoints(eng::Vec2 center, float r, int n_pounts, std::vector<eng::Vec2>& output) {
    output.clear();
    // Also guards the division below: a count of 0 or less leaves output empty.
    if (n_pounts < 1) return;
    const float step = 6.2831855f / static_cast<float>(n_pounts);
    for (float angle = 0; angle <= 6.2831855f; angle += step)
        output.push_back(center + eng::Vec2(r * std::cos(angle), r * std::sin(angle)));
}
