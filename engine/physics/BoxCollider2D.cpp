#include "engine/physics/BoxCollider2D.h"

#include <box2d/box2d.h>

#include "engine/physics/PolygonShapes.h"

namespace eng {

void BoxCollider2D::SetSize(Vec2 s) {
    size_ = {std::max(0.0f, s.x), std::max(0.0f, s.y)};
    ShapeChanged();
}

void BoxCollider2D::BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const {
    Vec2 h = size_ * 0.5f, o = offset();
    // Corners go through the full local-to-body map: a rotated or skewed parent still gives the right box.
    std::vector<Vec2> corners{toBody.Apply(o + Vec2{-h.x, -h.y}), toBody.Apply(o + Vec2{h.x, -h.y}),
                              toBody.Apply(o + Vec2{h.x, h.y}), toBody.Apply(o + Vec2{-h.x, h.y})};
    PolygonShapes::AppendConvex(corners, out);
}

}  // namespace eng
