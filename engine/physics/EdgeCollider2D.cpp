#include "engine/physics/EdgeCollider2D.h"

#include <box2d/box2d.h>

namespace eng {

EdgeCollider2D::EdgeCollider2D() : points_{{-0.5f, 0}, {0.5f, 0}} {}

void EdgeCollider2D::SetPoints(std::vector<Vec2> pts) {
    points_ = std::move(pts);
    ShapeChanged();
}

void EdgeCollider2D::BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const {
    // Box2D's chains collide on one side only; a line in a level must stop things from either side, so
    // each segment is its own two-sided edge.
    std::vector<b2Vec2> v;
    for (Vec2 p : points_) {
        Vec2 q = toBody.Apply(p + offset());
        if (v.empty() || b2DistanceSquared(v.back(), {q.x, q.y}) > b2_linearSlop * b2_linearSlop)
            v.push_back({q.x, q.y});
    }
    for (size_t i = 1; i < v.size(); ++i) {
        auto e = std::make_unique<b2EdgeShape>();
        e->SetTwoSided(v[i - 1], v[i]);
        out.push_back(std::move(e));
    }
}

}  // namespace eng
