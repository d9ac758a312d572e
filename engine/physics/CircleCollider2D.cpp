/*
 * Turns the radius and offset into one Box2D circle in the body's frame.
 */
#include "engine/physics/CircleCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace eng {

void CircleCollider2D::SetRadius(float r) {
    radius_ = std::max(0.0f, r);
    ShapeChanged();
}

void CircleCollider2D::BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const {
    // A circle stays round: the larger axis of the scale wins.
    float sx = std::sqrt(toBody.a * toBody.a + toBody.b * toBody.b);
    float sy = std::sqrt(toBody.c * toBody.c + toBody.d * toBody.d);
    // With radius 0.5 and a scale of (2, 3) this gives 1.5.
    float r = radius_ * std::max(sx, sy);
    // A zero radius or zero scale ends here, leaving the collider attached but without fixtures.
    if (r < b2_linearSlop) return;
    auto c = std::make_unique<b2CircleShape>();
    Vec2 p = toBody.Apply(offset());
    c->m_p.Set(p.x, p.y);
    c->m_radius = r;
    out.push_back(std::move(c));
}

}  // namespace eng
