#pragma once
// What a collision callback receives: seen from the receiver ("ours"), about the other collider.
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Collider2D;
class Rigidbody2D;
class Object;
class Transform;

struct ContactPoint2D {
    Vec2 point;
    // Points from the other collider towards ours (a ball resting on the ground gets +y).
    Vec2 normal;
    // Negative when the shapes overlap.
    float separation = 0;
};

struct Collision2D {
    Collider2D* collider = nullptr;         // the other
    Collider2D* otherCollider = nullptr;    // ours
    Rigidbody2D* rigidbody = nullptr;       // the other's body; null for a collider without one
    Rigidbody2D* otherRigidbody = nullptr;  // ours
    Object* gameObject = nullptr;           // the other collider's object
    Transform* transform = nullptr;         // its transform
    // Empty on exit.
    std::vector<ContactPoint2D> contacts;
    int contactCount = 0;
    // The other's velocity minus ours: a head-on hit reads the closing speed, pointing from the other
    // towards us. On enter it is taken before the step resolves the hit.
    Vec2 relativeVelocity;
};

}  // namespace eng
