#pragma once
// Turns its kinematic body at a constant angular speed (rotors, turning bars), from its authored angle.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody2D.h"

class ObjectRotated : public eng::Component {
public:
    float speedAngularVelocity = 30;  // degrees per second
    float curAngle = 0;
    eng::Ref<eng::Rigidbody2D> rb;

    void Start() override;
    void FixedUpdate() override;
};
