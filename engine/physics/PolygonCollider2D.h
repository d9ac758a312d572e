#pragma once
// Any simple outline, convex or not: split into convex pieces of at most 8 vertices.
#include "engine/physics/Collider2D.h"

namespace eng {

class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D();
    // In the object's local space, either winding.
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> pts);
    // A regular polygon of `sides` around the local origin (handy for tools and tests).
    void CreatePrimitive(int sides, Vec2 scale = {1, 1}, Vec2 center = {});

protected:
    void BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const override;

private:
    std::vector<Vec2> points_;
};

}  // namespace eng
