/*
 * Stores an outline in local space and leaves splitting it into Box2D shapes to PolygonShapes,
 * reporting a shape change whenever the points are replaced.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <box2d/box2d.h>

#include "engine/physics/PolygonShapes.h"

namespace eng {

PolygonCollider2D::PolygonCollider2D()
    : points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}} {}

void PolygonCollider2D::SetPoints(std::vector<Vec2> pts) {
    points_ = std::move(pts);
    ShapeChanged();
}

void PolygonCollider2D::CreatePrimitive(int sides, Vec2 scale, Vec2 center) {
    std::vector<Vec2> pts;
    sides = std::max(3, sides);
    for (int i = 0; i < sides; ++i) {
        // Equal angles from the positive x axis: 4 sides at scale 1 give (1, 0), (0, 1), (-1, 0),
        // (0, -1).
        float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        pts.push_back(center + Vec2{std::cos(a) * scale.x, std::sin(a) * scale.y});
    }
    SetPoints(std::move(pts));
}

void PolygonCollider2D::BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const {
    PolygonShapes::Append(points_, offset(), toBody, out);
}

}  // namespace eng
