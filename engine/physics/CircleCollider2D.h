/*
 * Circle collider described by a local-space radius and the inherited offset; a new radius
 * rebuilds existing fixtures.
 */
#pragma once
#include "engine/physics/Collider2D.h"

namespace eng {

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float r);

protected:
    void BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace eng
