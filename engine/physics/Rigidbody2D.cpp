/*
 * Keeps a Box2D body and the object's transform at one pose, in both directions. Awake builds the
 * body, switched off, from the stored fields, and OnEnable places it and turns it on; until then
 * setters such as SetDrag only fill their field, afterwards they also write through to the body.
 * Around a physics step, PreStep saves the old pose and turns requested moves into velocities, and
 * PostStep clears these and copies the new pose to the transform. WritePose notes the transform's
 * version, so a version other than writtenVersion_ means something else moved the object.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

namespace eng {

namespace {
b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}
Vec2 V(const b2Vec2& v) {
    return {v.x, v.y};
}
b2Vec2 B(Vec2 v) {
    return {v.x, v.y};
}
}  // namespace

// The body goes with the Box2D world; components are freed after their OnDestroy released it.
Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::Awake() {
    system_ = &Physics2D::Of(world());
    b2BodyDef def;
    def.type = ToB2(type_);
    Vec2 p = transform().position().xy();
    def.position = B(p);
    def.angle = transform().rotation() * kDeg2Rad;
    def.linearVelocity = B(velocity_);
    def.angularVelocity = angularVelocity_ * kDeg2Rad;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = freezeRotation_;
    def.bullet = continuous_;
    def.enabled = false;  // OnEnable turns it on
    // The body holds this component's address, so the component must stay where it is in memory
    // while the body lives.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = system_->world_->CreateBody(&def);
    writtenVersion_ = transform().version();
    // Both ends of the blend start at the same pose, so nothing is drawn sweeping in from the
    // origin.
    prevPos_ = p;
    prevAngle_ = def.angle;
    system_->RegisterBody(this);
    // Colliders that woke up before us (or sit on children) made static bodies of their own: take them over.
    for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>(true))
        if (c->isBuilt() && c->rb_ != this && c->gameObject().GetComponentInParent<Rigidbody2D>() == this)
            c->Attach();
    // Has to follow the takeover above: adding fixtures makes Box2D work out the mass from density
    // again, which would undo a set mass.
    ApplyMass();
}

// The transform may have moved while the body was off, so the body is placed first and enabled
// after; its contacts then begin at the new spot.
void Rigidbody2D::OnEnable() {
    if (!body_) return;
    TeleportToTransform();
    ApplySimulated();
}

void Rigidbody2D::OnDisable() {
    if (body_) body_->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() {
    if (!body_) return;
    // A copy, because colliders_ has to be empty already when DestroyBody and Attach run.
    std::vector<Collider2D*> cols = colliders_;
    colliders_.clear();
    system_->world_->DestroyBody(body_);  // ends its contacts while the colliders still exist
    body_ = nullptr;
    system_->UnregisterBody(this);
    for (Collider2D* c : cols) {
        // The fixtures died with the body, so the collider must let go of it before it attaches
        // anywhere else.
        c->ForgetBody();
        // A collider that outlives its body moves to the next body up, or a static one of its own.
        if (!c->IsDestroyed() && c->isActiveAndEnabled()) c->Attach();
    }
}

void Rigidbody2D::ApplySimulated() {
    if (body_) body_->SetEnabled(simulated_ && isActiveAndEnabled());
}

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
    type_ = t;
    if (!body_) return;
    body_->SetType(ToB2(t));
    // SetType makes Box2D recompute the mass from density, so a set mass has to be put back.
    ApplyMass();
    body_->SetAwake(true);
}

// The simulation changes only the body's velocity; velocity_ keeps the last value that was set and
// serves until the body exists.
Vec2 Rigidbody2D::velocity() const {
    return body_ ? V(body_->GetLinearVelocity()) : velocity_;
}
void Rigidbody2D::SetVelocity(Vec2 v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(B(v));
}
float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}
void Rigidbody2D::SetAngularVelocity(float degPerSec) {
    angularVelocity_ = degPerSec;
    if (body_) body_->SetAngularVelocity(degPerSec * kDeg2Rad);
}
void Rigidbody2D::SetDrag(float d) {
    drag_ = std::max(0.0f, d);
    if (body_) body_->SetLinearDamping(drag_);
}
void Rigidbody2D::SetAngularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
    if (body_) body_->SetAngularDamping(angularDrag_);
}
void Rigidbody2D::SetGravityScale(float s) {
    gravityScale_ = s;
    if (body_) {
        body_->SetGravityScale(s);
        // A sleeping body is not integrated, so without this one resting at scale 0 would go on
        // floating after a change to 1.
        body_->SetAwake(true);
    }
}

float Rigidbody2D::mass() const {
    if (!autoMass_) return mass_;
    return body_ ? body_->GetMass() : 0.0f;
}
void Rigidbody2D::SetMass(float m) {
    // Kept above zero, as Box2D replaces a dynamic body's mass of zero or less with 1.
    mass_ = std::max(m, 1e-4f);
    autoMass_ = false;
    ApplyMass();
}

void Rigidbody2D::ApplyMass() {
    if (!body_ || autoMass_ || body_->GetType() != b2_dynamicBody) return;
    // Box2D has just worked out mass from density; rescale it to the set mass, keeping centre and shape.
    b2MassData md;
    body_->GetMassData(&md);
    float c2 = b2Dot(md.center, md.center);
    // Box2D gives the inertia about the body's origin. The part due to the centre's offset is
    // taken off, the rest scaled by the mass ratio, and the offset part added again for the new
    // mass. With mass 2, inertia 6 and c2 1, iCenter is 4; setting mass 6 gives ratio 3 and
    // inertia 4 * 3 + 6 * 1 = 18.
    float iCenter = md.I - md.mass * c2;
    float ratio = md.mass > 0 ? mass_ / md.mass : 1.0f;
    md.mass = mass_;
    md.I = iCenter > 0 ? iCenter * ratio + mass_ * c2 : 0.0f;
    body_->SetMassData(&md);
}

void Rigidbody2D::SetFreezeRotation(bool f) {
    freezeRotation_ = f;
    if (!body_) return;
    body_->SetFixedRotation(f);
    ApplyMass();
}
void Rigidbody2D::SetContinuousDetection(bool c) {
    continuous_ = c;
    if (body_) body_->SetBullet(c);
}
void Rigidbody2D::SetSimulated(bool s) {
    simulated_ = s;
    ApplySimulated();
}

Vec2 Rigidbody2D::position() const {
    return body_ ? V(body_->GetPosition()) : transform().position().xy();
}
float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * kRad2Deg : transform().rotation();
}
float Rigidbody2D::DrawnBlend() const {
    if (!body_ || !body_->IsEnabled() || body_->GetType() == b2_staticBody) return -1;
    if (transform().version() != writtenVersion_) return -1;  // moved by game code since the last step
    const TimeState& t = world().time();
    if (t.fixedDeltaTime <= 0) return -1;
    // With 0.005 s in the accumulator and steps of 0.02 s, the blend is 0.25: a quarter of the way
    // from the previous pose to the newest.
    return std::clamp(static_cast<float>(t.accumulator / t.fixedDeltaTime), 0.0f, 1.0f);
}

Vec2 Rigidbody2D::drawnPosition() const {
    const float k = DrawnBlend();
    if (k < 0) return transform().position().xy();
    return Vec2::Lerp(prevPos_, V(body_->GetPosition()), k);
}

float Rigidbody2D::drawnRotation() const {
    const float k = DrawnBlend();
    if (k < 0) return transform().rotation();
    // Box2D angles run on past a full turn, so a blend from 359 to 361 degrees passes through 360
    // instead of spinning back.
    return (prevAngle_ + (body_->GetAngle() - prevAngle_) * k) * kRad2Deg;
}

void Rigidbody2D::SetPosition(Vec2 p) {
    if (!body_) {
        transform().SetPosition(p);
        return;
    }
    body_->SetTransform(B(p), body_->GetAngle());
    body_->SetAwake(true);
    // A MovePosition still waiting would drag the body away again in the next step; a waiting
    // MoveRotation is kept.
    hasMove_ = false;
    WritePose(p, body_->GetAngle());
    prevPos_ = p;
}
void Rigidbody2D::SetRotation(float deg) {
    if (!body_) {
        transform().SetRotation(deg);
        return;
    }
    body_->SetTransform(body_->GetPosition(), deg * kDeg2Rad);
    body_->SetAwake(true);
    hasTurn_ = false;
    WritePose(V(body_->GetPosition()), deg * kDeg2Rad);
    prevAngle_ = deg * kDeg2Rad;
}
// Only notes the target; PreStep uses it up. Of several calls before one step, the last wins.
void Rigidbody2D::MovePosition(Vec2 p) {
    moveTarget_ = p;
    hasMove_ = true;
}
void Rigidbody2D::MoveRotation(float deg) {
    turnTarget_ = deg * kDeg2Rad;
    hasTurn_ = true;
}

// Without a body the call is dropped, not saved for later. An impulse changes the velocity at
// once, a force acts over the next step.
void Rigidbody2D::AddForce(Vec2 f, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(B(f), true);
    else
        body_->ApplyForceToCenter(B(f), true);
}
void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyAngularImpulse(t, true);
    else
        body_->ApplyTorque(t, true);
}

void Rigidbody2D::TeleportToTransform() {
    Vec2 p = transform().position().xy();
    float a = transform().rotation() * kDeg2Rad;
    body_->SetTransform(B(p), a);
    if (body_->GetType() != b2_staticBody) body_->SetAwake(true);
    writtenVersion_ = transform().version();
    // A teleport is drawn where it lands, not swept to.
    prevPos_ = p;
    prevAngle_ = a;
    prevPos_ = p;
    prevAngle_ = a;
}

// Needs a body and a dt above zero, since both moves divide by it.
void Rigidbody2D::PreStep(float dt) {
    prevPos_ = V(body_->GetPosition());
    prevAngle_ = body_->GetAngle();
    movedThisStep_ = turnedThisStep_ = false;
    if (body_->GetType() == b2_staticBody) {
        // Nothing moves a static body but a teleport.
        if (hasMove_ || hasTurn_) {
            body_->SetTransform(hasMove_ ? B(moveTarget_) : body_->GetPosition(),
                                hasTurn_ ? turnTarget_ : body_->GetAngle());
            WritePose(V(body_->GetPosition()), body_->GetAngle());
        }
        hasMove_ = hasTurn_ = false;
        return;
    }
    if (hasMove_) {
        // The speed that covers the distance in exactly one step: from x = 1 to 1.5 with dt 0.02
        // it is 25 units per second.
        body_->SetLinearVelocity(B((moveTarget_ - prevPos_) / dt));
        body_->SetAwake(true);
        movedThisStep_ = true;
        hasMove_ = false;
    }
    if (hasTurn_) {
        body_->SetAngularVelocity((turnTarget_ - prevAngle_) / dt);
        body_->SetAwake(true);
        turnedThisStep_ = true;
        hasTurn_ = false;
    }
    // Read after the moves above, so a body they have just woken counts as awake.
    awakeBeforeStep_ = body_->IsAwake();
}

void Rigidbody2D::PostStep() {
    if (body_->GetType() == b2_staticBody) return;
    // Without this the body would coast on at the speed that was only meant to reach the target. A
    // turn that was not requested through MoveRotation keeps its speed.
    if (movedThisStep_) body_->SetLinearVelocity({0, 0});
    if (turnedThisStep_) body_->SetAngularVelocity(0);
    // A body that fell asleep in this step still moved in it.
    if (awakeBeforeStep_ || body_->IsAwake()) WritePose(V(body_->GetPosition()), body_->GetAngle());
}

void Rigidbody2D::WritePose(Vec2 p, float angleRad) {
    Transform& t = transform();
    t.SetPosition(p);
    t.SetRotation(angleRad * kRad2Deg);
    // Taken after both setters, so neither of our writes looks like a move by game code.
    writtenVersion_ = t.version();
    // Our own write does not change where the colliders sit on the body.
    for (Collider2D* c : colliders_) c->seenVersion_ = c->transform().version();
}

// Changes only the transform: the body stays at its newest pose, and position() with it. Going
// through WritePose keeps the blended pose from being taken for a teleport.
void Rigidbody2D::Interpolate(float alpha) {
    if (body_->GetType() == b2_staticBody || !body_->IsEnabled()) return;
    Vec2 cur = V(body_->GetPosition());
    float ang = body_->GetAngle();
    if (cur == prevPos_ && ang == prevAngle_) return;
    WritePose(Vec2::Lerp(prevPos_, cur, alpha), prevAngle_ + (ang - prevAngle_) * alpha);
}

}  // namespace eng
