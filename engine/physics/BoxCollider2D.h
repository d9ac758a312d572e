/*
 * Box collider centred on its offset in local space; a new size rebuilds fixtures that already
 * exist.
 */
#pragma once
#include "engine/physics/Collider2D.h"

namespace eng {

class BoxCollider2D : public Collider2D {
public:
    Vec2 size() const { return size_; }
    void SetSize(Vec2 s);

protected:
    void BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const override;

private:
    Vec2 size_{1, 1};
};

}  // namespace eng
