#pragma once
// A Box2D body driven by the physics steps. The object's transform follows the body after each step; moving
// the transform from game code teleports the body before the next one. Angles are degrees.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace eng {

class Collider2D;
class Physics2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
// Interpolate: between steps the transform shows the pose blended from the last two steps (the body itself
// stays at the newest one), so motion looks smooth when frames and steps do not line up.
enum class RigidbodyInterpolation2D { None, Interpolate };

class Rigidbody2D : public Component {
public:
    ~Rigidbody2D() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D t);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degPerSec);
    // Linear and angular damping.
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float s);

    // With automatic mass (the default) the mass comes from the colliders' density; setting a mass turns
    // that off and keeps the colliders' centre and shape of inertia.
    float mass() const;
    void SetMass(float m);

    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool f);
    RigidbodyInterpolation2D interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation2D i) { interpolation_ = i; }
    // Continuous collision against other moving bodies (fast small objects).
    bool continuousDetection() const { return continuous_; }
    void SetContinuousDetection(bool c);
    // Off: the body takes no part in the simulation (no contacts, no motion); its colliders stay attached.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool s);

    // The body's pose (not the interpolated transform). Setting it teleports.
    Vec2 position() const;
    void SetPosition(Vec2 p);
    float rotation() const;
    void SetRotation(float deg);
    // Where the body is drawn this frame: blended between its last two steps by the share of a step the frame
    // has run past the newest one, so it moves every frame when steps and frames do not line up (it trails
    // the pose by less than a step). Only for what is drawn: game logic reads position(). The pose itself
    // when game code has moved the object since the last step, or the body does not move.
    Vec2 drawnPosition() const;
    float drawnRotation() const;
    // Reaches the target by the end of the next step, sweeping through what lies between (for kinematic
    // bodies: pushes dynamic ones). The velocity used for it is cleared after that step.
    void MovePosition(Vec2 p);
    void MoveRotation(float deg);

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    // Newton-metres (or their impulse), counter-clockwise.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }
    // Engine side.
    b2Body* body() const { return body_; }

private:
    friend class Physics2D;
    friend class Collider2D;
    void ApplyMass();
    void ApplySimulated();
    void TeleportToTransform();
    void PreStep(float dt);
    void PostStep();
    void WritePose(Vec2 p, float angleRad);
    void Interpolate(float alpha);
    // The share of a step the frame has run past the newest step, 0..1; negative when the drawn pose is the
    // pose itself.
    float DrawnBlend() const;

    Physics2D* system_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<Collider2D*> colliders_;

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    Vec2 velocity_{};
    float angularVelocity_ = 0;  // degrees per second, used until the body exists
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float gravityScale_ = 1;
    float mass_ = 1;
    bool autoMass_ = true;
    bool freezeRotation_ = false;
    bool continuous_ = false;
    bool simulated_ = true;
    RigidbodyInterpolation2D interpolation_ = RigidbodyInterpolation2D::None;

    bool hasMove_ = false, hasTurn_ = false;
    bool movedThisStep_ = false, turnedThisStep_ = false;
    Vec2 moveTarget_{};
    float turnTarget_ = 0;  // radians
    uint64_t writtenVersion_ = 0;
    Vec2 prevPos_{};
    float prevAngle_ = 0;
    bool awakeBeforeStep_ = false;
    int registryIndex_ = -1;
};

}  // namespace eng
