/*
 * Start takes the angle over from the transform and makes the body kinematic; FixedUpdate adds to
 * that angle and turns the body to it.
 */
#include "game/objects/ObjectRotated.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"

REGISTER_COMPONENT(ObjectRotated, FIELD(speedAngularVelocity))

void ObjectRotated::Start() {
    float a = std::fmod(transform().rotation(), 360.0f);
    // fmod keeps the sign, so -90 becomes 270 and the start angle lies in 0 to 360.
    curAngle = a < 0 ? a + 360.0f : a;
    if (auto* body = gameObject().GetComponent<eng::Rigidbody2D>()) {
        rb = body->ref<eng::Rigidbody2D>();
        body->SetInterpolation(eng::RigidbodyInterpolation2D::Interpolate);
        body->SetBodyType(eng::RigidbodyType2D::Kinematic);
    }
}

void ObjectRotated::FixedUpdate() {
    curAngle += speedAngularVelocity * world().time().fixedDeltaTime;
    if (eng::Rigidbody2D* body = rb.get()) body->MoveRotation(curAngle);
}
