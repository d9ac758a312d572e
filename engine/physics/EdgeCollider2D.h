#pragma once
// An open line of segments that collides on both sides.
#include "engine/physics/Collider2D.h"

namespace eng {

class EdgeCollider2D : public Collider2D {
public:
    EdgeCollider2D();
    // In the object's local space.
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> pts);

protected:
    void BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const override;

private:
    std::vector<Vec2> points_;
};

}  // namespace eng
