/*
 * Keeps a collider's Box2D fixtures in step with its settings and transform. Attach picks the
 * body, either a Rigidbody2D's or a static one of its own, and RebuildFixtures fills it with the
 * shapes the subclass builds; Detach undoes both. Setters that affect fixtures rebuild them at
 * once if a body exists, and otherwise leave the value for the next Attach. SyncPose uses the
 * transform's version to skip colliders that have not moved.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {

namespace {
bool Near(const Affine2& x, const Affine2& y) {
    const float e = 1e-5f;
    return std::fabs(x.a - y.a) < e && std::fabs(x.b - y.b) < e && std::fabs(x.c - y.c) < e &&
           std::fabs(x.d - y.d) < e && std::fabs(x.tx - y.tx) < e && std::fabs(x.ty - y.ty) < e;
}
}  // namespace

// Box2D frees everything with its world; by the time a component is freed its fixtures are gone already.
Collider2D::~Collider2D() = default;

void Collider2D::OnEnable() {
    Attach();
}
void Collider2D::OnDisable() {
    Detach();
}
void Collider2D::OnDestroy() {
    Detach();
    // Detach leaves system_ set, so it can still be used here, even when OnDisable has already
    // detached.
    if (system_) system_->OnColliderDestroyed(this);
}

void Collider2D::SetOffset(Vec2 o) {
    offset_ = o;
    ShapeChanged();
}
void Collider2D::SetIsTrigger(bool t) {
    if (isTrigger_ == t) return;
    isTrigger_ = t;
    ShapeChanged();
}
void Collider2D::SetDensity(float d) {
    density_ = std::max(0.0f, d);
    ShapeChanged();
}
void Collider2D::SetFriction(float f) {
    material_.friction = std::max(0.0f, f);
    ShapeChanged();
}
void Collider2D::SetBounciness(float b) {
    material_.bounciness = std::max(0.0f, b);
    ShapeChanged();
}
void Collider2D::SetLayer(int l) {
    // The layer is not part of the fixture definition, so no rebuild is needed.
    layer_ = std::clamp(l, 0, 31);
}

void Collider2D::ShapeChanged() {
    if (body_) RebuildFixtures();
}

// Needs a body: callers check body_ or have just set it.
Affine2 Collider2D::ComputeToBody() const {
    const b2Transform& xf = body_->GetTransform();
    // The body's frame is rigid: undo its rotation and translation, keep scale and offsets in the shape.
    Affine2 bodyInv{xf.q.c, -xf.q.s, xf.q.s, xf.q.c, 0, 0};
    // The inverse translation is the negated position turned by the inverse rotation. For a body
    // at (3, 0) turned 90 degrees this gives tx 0 and ty 3, which sends (3, 0) back to the origin.
    bodyInv.tx = -(bodyInv.a * xf.p.x + bodyInv.c * xf.p.y);
    bodyInv.ty = -(bodyInv.b * xf.p.x + bodyInv.d * xf.p.y);
    return bodyInv * transform().localToWorld();
}

void Collider2D::Attach() {
    // Attaching again must first drop the old body or fixtures, or they would stay in the world
    // with nothing pointing to them.
    Detach();
    system_ = &Physics2D::Of(world());
    Rigidbody2D* rb = gameObject().GetComponentInParent<Rigidbody2D>();
    // A Rigidbody2D that has no Box2D body yet counts as absent.
    if (rb && rb->body_) {
        rb_ = rb;
        body_ = rb->body_;
        rb->colliders_.push_back(this);
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        Vec2 p = transform().position().xy();
        def.position.Set(p.x, p.y);
        def.angle = transform().rotation() * kDeg2Rad;
        body_ = system_->world_->CreateBody(&def);
        ownsBody_ = true;
    }
    system_->RegisterCollider(this);
    RebuildFixtures();
}

void Collider2D::Detach() {
    // Makes a second call harmless, as when OnDestroy follows OnDisable.
    if (!body_) return;
    if (ownsBody_) {
        // Destroying a body frees its fixtures too, so they are not destroyed one by one.
        system_->world_->DestroyBody(body_);
    } else {
        for (b2Fixture* f : fixtures_) body_->DestroyFixture(f);
    }
    fixtures_.clear();
    if (rb_) {
        std::erase(rb_->colliders_, this);
        // Runs after the fixtures are gone, so the body's mass no longer counts them.
        rb_->ApplyMass();
    }
    ForgetBody();
}

// Drops the pointers without calling Box2D, because the body and its fixtures are already
// destroyed or are being destroyed elsewhere.
void Collider2D::ForgetBody() {
    fixtures_.clear();
    body_ = nullptr;
    rb_ = nullptr;
    ownsBody_ = false;
    if (system_) system_->UnregisterCollider(this);
}

void Collider2D::RebuildFixtures() {
    for (b2Fixture* f : fixtures_) body_->DestroyFixture(f);
    fixtures_.clear();
    toBody_ = ComputeToBody();
    seenVersion_ = transform().version();
    std::vector<std::unique_ptr<b2Shape>> shapes;
    BuildShapes(toBody_, shapes);
    for (auto& s : shapes) {
        b2FixtureDef def;
        // CreateFixture clones the shape, so the local one may be freed when this function
        // returns.
        def.shape = s.get();
        def.density = density_;
        def.friction = material_.friction;
        def.restitution = material_.bounciness;
        def.isSensor = isTrigger_;
        // ContactRecorder reads this pointer to get from a fixture back to its collider.
        def.userData.pointer = reinterpret_cast<uintptr_t>(this);
        fixtures_.push_back(body_->CreateFixture(&def));
    }
    if (rb_) rb_->ApplyMass();
}

bool Collider2D::SyncPose() {
    uint64_t v = transform().version();
    if (v == seenVersion_) return false;
    seenVersion_ = v;
    Rigidbody2D* owner = gameObject().GetComponentInParent<Rigidbody2D>();
    if (owner && !owner->body_) owner = nullptr;
    // The version is already marked as seen, so the caller must attach again now; another call
    // returns false until the transform changes.
    if (owner != rb_) return true;
    if (ownsBody_) {
        Vec2 p = transform().position().xy();
        body_->SetTransform({p.x, p.y}, transform().rotation() * kDeg2Rad);
    }
    // Moving an object with its own body leaves this map unchanged, so the fixtures stay. Scaling
    // it from 1 to 2 changes the map and rebuilds them.
    if (!Near(ComputeToBody(), toBody_)) RebuildFixtures();
    return false;
}

Rect Collider2D::bounds() const {
    if (!body_ || fixtures_.empty()) return {};
    b2AABB box;
    box.lowerBound.SetZero();
    box.upperBound.SetZero();
    // The first box replaces the zero one; combining with it would stretch the bounds to the world
    // origin.
    bool first = true;
    for (b2Fixture* f : fixtures_) {
        const b2Shape* s = f->GetShape();
        for (int i = 0; i < s->GetChildCount(); ++i) {
            b2AABB one;
            s->ComputeAABB(&one, body_->GetTransform(), i);
            if (first)
                box = one;
            else
                box.Combine(one);
            first = false;
        }
    }
    return {box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x,
            box.upperBound.y - box.lowerBound.y};
}

bool Collider2D::OverlapPoint(Vec2 p) const {
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint({p.x, p.y})) return true;
    return false;
}

ColliderDistance2D Collider2D::Distance(const Collider2D& other) const {
    // No system is known before the first Attach, so the result is a default one.
    if (!system_) return {};
    return system_->Distance(*this, other);
}

}  // namespace eng
