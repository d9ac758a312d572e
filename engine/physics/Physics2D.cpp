/*
 * Drives a Box2D world for the engine: a step pushes moved transforms into the bodies, advances
 * the simulation, lets the bodies read their results back, then hands the recorded contacts to
 * components. Contacts are gathered by the recorder while Box2D steps and delivered only
 * afterwards, because Box2D locks its world during a step. Queries find candidate fixtures through
 * Box2D's tree, map them back to colliders and filter them by trigger flag and layer. Distance
 * works apart from the tree, comparing the convex pieces of two colliders pair by pair.
 */
#include "engine/physics/Physics2D.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <functional>

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactRecorder.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {

namespace {
// Works only while every fixture in this world carries its Collider2D's address as user data: the
// cast is unchecked and the queries dereference the result.
Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}
Vec2 V(const b2Vec2& v) {
    return {v.x, v.y};
}
b2Vec2 B(Vec2 v) {
    return {v.x, v.y};
}

// The true outline radius: Box2D gives polygons and edges a thin skin that queries should not report.
float GeomRadius(const b2Shape* s) {
    // Circles keep their real radius, since the core of a circle is just its centre point.
    return s->GetType() == b2Shape::e_circle ? s->m_radius : 0.0f;
}

// One pair's result in world space. The distance is negative for an overlap, and normalBA points
// from B towards A.
struct PieceDistance {
    float distance;
    Vec2 pointA, pointB, normalBA;
};

// Box2D's distance between the cores (radii left out) of two convex pieces.
b2DistanceOutput CoreDistance(const b2Shape* sa, int ia, const b2Transform& xa, const b2Shape* sb, int ib,
                              const b2Transform& xb) {
    b2DistanceInput in;
    in.proxyA.Set(sa, ia);
    in.proxyB.Set(sb, ib);
    in.transformA = xa;
    in.transformB = xb;
    // Radii stay out so that callers can subtract GeomRadius, which drops the polygon skin but
    // keeps circle radii.
    in.useRadii = false;
    b2SimplexCache cache;
    // A zero count tells b2Distance that there is no earlier simplex to start from; it reads this
    // field before writing it.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out;
}

// Signed distance between two convex pieces (or an edge), outlines only.
PieceDistance PieceGap(const b2Shape* sa, int ia, const b2Transform& xa, const b2Shape* sb, int ib,
                       const b2Transform& xb) {
    b2DistanceOutput out = CoreDistance(sa, ia, xa, sb, ib, xb);
    float ra = GeomRadius(sa), rb = GeomRadius(sb);
    // Cores apart: exact, whether or not the round parts overlap.
    if (out.distance > 10.0f * b2_epsilon) {
        Vec2 pa = V(out.pointA), pb = V(out.pointB);
        // The division relies on the threshold above. Example: two circles of radius 1 with
        // centres 1.5 apart give a core distance of 1.5 and a result of 1.5 - 1 - 1 = -0.5, so
        // overlapping circles normally end here and not in the manifold code.
        Vec2 nAB = (pb - pa) / out.distance;
        return {out.distance - ra - rb, pa + nAB * ra, pb - nAB * rb, -nAB};
    }
    // Cores overlap: take the depth from Box2D's narrow phase.
    b2Manifold m;
    // Must be preset: for two edges none of the collide calls below runs, and the count is still
    // read afterwards.
    m.pointCount = 0;
    bool swapped = false;
    // These hold the edges taken out of chains. They live at function scope because A and Bs may
    // point at them until the end.
    b2EdgeShape ea, eb;
    const b2Shape* A = sa;
    const b2Shape* Bs = sb;
    if (A->GetType() == b2Shape::e_chain) {
        // The collide functions below take no chain, so the chain's child is replaced by a plain
        // edge of its own.
        static_cast<const b2ChainShape*>(A)->GetChildEdge(&ea, ia);
        A = &ea;
    }
    if (Bs->GetType() == b2Shape::e_chain) {
        static_cast<const b2ChainShape*>(Bs)->GetChildEdge(&eb, ib);
        Bs = &eb;
    }
    auto ta = A->GetType(), tb = Bs->GetType();
    const b2Transform *XA = &xa, *XB = &xb;
    // Box2D's colliders take the "bigger" shape first: circle < edge < polygon order needs a swap.
    if ((ta == b2Shape::e_circle && tb != b2Shape::e_circle) ||
        (ta == b2Shape::e_polygon && tb == b2Shape::e_edge)) {
        // Shape, transform and type must swap together, or a shape would be placed with the other
        // one's transform. The flag lets the normal be turned back to the caller's order at the
        // end.
        std::swap(A, Bs);
        std::swap(XA, XB);
        std::swap(ta, tb);
        swapped = true;
    }
    if (ta == b2Shape::e_circle && tb == b2Shape::e_circle)
        b2CollideCircles(&m, static_cast<const b2CircleShape*>(A), *XA, static_cast<const b2CircleShape*>(Bs),
                         *XB);
    else if (ta == b2Shape::e_polygon && tb == b2Shape::e_circle)
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(A), *XA,
                                  static_cast<const b2CircleShape*>(Bs), *XB);
    else if (ta == b2Shape::e_polygon && tb == b2Shape::e_polygon)
        b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(A), *XA,
                          static_cast<const b2PolygonShape*>(Bs), *XB);
    else if (ta == b2Shape::e_edge && tb == b2Shape::e_circle)
        b2CollideEdgeAndCircle(&m, static_cast<const b2EdgeShape*>(A), *XA,
                               static_cast<const b2CircleShape*>(Bs), *XB);
    else if (ta == b2Shape::e_edge && tb == b2Shape::e_polygon)
        b2CollideEdgeAndPolygon(&m, static_cast<const b2EdgeShape*>(A), *XA,
                                static_cast<const b2PolygonShape*>(Bs), *XB);
    Vec2 mid = V(out.pointA);
    if (m.pointCount == 0) return {0.0f, mid, mid, {}};  // two crossing edges: touching, no depth
    b2WorldManifold wm;
    // Using GeomRadius here, not the shapes' own radii, makes the separations measure true
    // outlines, without the polygon skin.
    wm.Initialize(&m, *XA, GeomRadius(A), *XB, GeomRadius(Bs));
    int deepest = 0;
    for (int i = 1; i < m.pointCount; ++i)
        if (wm.separations[i] < wm.separations[deepest]) deepest = i;
    // Box2D also makes manifold points for shapes that are apart by less than their skins, so a
    // separation can come out slightly positive; here the cores already touch, so it is capped at
    // zero.
    float sep = std::min(wm.separations[deepest], 0.0f);
    Vec2 nAB = V(wm.normal);
    if (swapped) nAB = -nAB;
    Vec2 p = V(wm.points[deepest]);
    // The manifold point lies midway between the two surfaces, so each side is half the separation
    // away. With sep = -0.2, pointA is p + 0.1 * nAB and pointB is p - 0.1 * nAB: A's surface
    // reaches into B and B's into A.
    return {sep, p - nAB * (0.5f * sep), p + nAB * (0.5f * sep), -nAB};
}

// Cheaper than PieceGap, as no manifold is needed for a yes or no. The small tolerance makes
// pieces that just touch count as overlapping despite rounding.
bool PiecesOverlap(const b2Shape* sa, int ia, const b2Transform& xa, const b2Shape* sb, int ib,
                   const b2Transform& xb) {
    b2DistanceOutput out = CoreDistance(sa, ia, xa, sb, ib, xb);
    return out.distance - GeomRadius(sa) - GeomRadius(sb) <= 1e-5f;
}
}  // namespace

Physics2D::Physics2D()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      recorder_(std::make_unique<ContactRecorder>()) {
    // Box2D keeps this as a raw pointer, so the recorder has to outlive its use by the world.
    world_->SetContactListener(recorder_.get());
}

Physics2D::~Physics2D() {
    // Members are destroyed in reverse order of declaration, which would free the recorder before
    // the world. Detaching the listener and resetting the world here puts the world first.
    world_->SetContactListener(nullptr);
    world_.reset();
}

Vec2 Physics2D::gravity() const {
    return V(world_->GetGravity());
}
void Physics2D::SetGravity(Vec2 g) {
    world_->SetGravity(B(g));
    // Box2D does not apply gravity to sleeping bodies, so a resting body would ignore the new
    // value until something else woke it.
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

int Physics2D::bodyCount() const {
    return world_->GetBodyCount();
}
int Physics2D::contactPairCount() const {
    return recorder_->pairCount();
}

// The index stored in the body is its slot in bodies_, and a negative index means unregistered.
// That makes a second registration a no-op and removal possible without a search.
void Physics2D::RegisterBody(Rigidbody2D* rb) {
    if (rb->registryIndex_ >= 0) return;
    rb->registryIndex_ = static_cast<int>(bodies_.size());
    bodies_.push_back(rb);
}
void Physics2D::UnregisterBody(Rigidbody2D* rb) {
    int i = rb->registryIndex_;
    if (i < 0) return;
    // Fills the hole with the last entry, so removal takes constant time but changes the order.
    // Removing a from [a, b, c] leaves [c, b] with c's index set to 0. If rb is itself the last
    // entry, its index is rewritten to i here, which is why -1 must be stored last.
    bodies_[static_cast<size_t>(i)] = bodies_.back();
    bodies_[static_cast<size_t>(i)]->registryIndex_ = i;
    bodies_.pop_back();
    rb->registryIndex_ = -1;
}
void Physics2D::RegisterCollider(Collider2D* c) {
    if (c->registryIndex_ >= 0) return;
    c->registryIndex_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
}
void Physics2D::UnregisterCollider(Collider2D* c) {
    int i = c->registryIndex_;
    if (i < 0) return;
    // Same swap with the last entry as for bodies; the index of the removed collider is cleared
    // last for the same reason.
    colliders_[static_cast<size_t>(i)] = colliders_.back();
    colliders_[static_cast<size_t>(i)]->registryIndex_ = i;
    colliders_.pop_back();
    c->registryIndex_ = -1;
}

void Physics2D::SyncTransforms() {
    // Bodies go before colliders, so SyncPose sees bodies already at their new place. A version
    // that differs from writtenVersion_ marks a transform changed since the body's own last write.
    for (Rigidbody2D* rb : bodies_)
        if (rb->body_ && rb->transform().version() != rb->writtenVersion_) rb->TeleportToTransform();
    std::vector<Collider2D*> moved;
    for (Collider2D* c : colliders_)
        if (c->SyncPose()) moved.push_back(c);
    // Reparented under another body (or out from under one): attach again, outside the loop above.
    for (Collider2D* c : moved) c->Attach();
}

// The order matters: transforms are synced before PreStep, PostStep runs once the solver has
// finished, and callbacks come last, when every enabled body has had its PostStep and the Box2D
// world is unlocked.
void Physics2D::OnPhysicsStep(World& world, float dt) {
    fixedDt_ = dt;
    SyncTransforms();
    for (Rigidbody2D* rb : bodies_)
        if (rb->body_->IsEnabled()) rb->PreStep(dt);
    world_->Step(dt, velocityIterations, positionIterations);
    for (Rigidbody2D* rb : bodies_)
        if (rb->body_->IsEnabled()) rb->PostStep();
    (void)world;
    // A local list, so a callback that destroys a collider and thereby delivers exits does not
    // disturb the events being walked here.
    std::vector<ContactEvent> events;
    recorder_->Collect(events);
    Deliver(events);
}

void Physics2D::OnRender(World& world) {
    // The share of a fixed step that has built up since the last one: 0.005 s in the accumulator
    // with a step of 0.02 s gives 0.25. The clamp keeps poses from being extrapolated when the
    // accumulator holds more than a step.
    float alpha = fixedDt_ > 0 ? static_cast<float>(world.time().accumulator / fixedDt_) : 0.0f;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (Rigidbody2D* rb : bodies_)
        if (rb->interpolation_ == RigidbodyInterpolation2D::Interpolate) rb->Interpolate(alpha);
}

void Physics2D::OnColliderDestroyed(Collider2D* c) {
    std::vector<ContactEvent> exits;
    recorder_->Forget(c, exits);
    Deliver(exits);
}

namespace {
// Everyone on the collider's object and, if it is elsewhere, on its body's object. Collision messages also
// reach disabled components (so one can enable itself on a hit), never destroyed or inactive ones.
// Only components whose class overrides one of `callbacks` are called: the others' callbacks do nothing.
template <class F>
void SendTo(Collider2D& ours, uint32_t callbacks, F&& call) {
    auto sendObject = [&](Object& o) {
        if (!o.MayTake(callbacks)) return;
        // A copy of the takers: a callback may add or remove components.
        std::shared_ptr<Component> first;
        // The first taker has its own pointer, so the common case of a single taker needs no
        // vector allocation.
        std::vector<std::shared_ptr<Component>> more;
        for (const auto& c : o.components())
            if (c->callbacks() & callbacks) {
                if (!first)
                    first = c;
                else
                    more.push_back(c);
            }
        auto send = [&](Component& c) {
            // Checked again before each call, because an earlier callback in this round may have
            // destroyed the component or deactivated the object.
            if (c.IsDestroyed() || !o.activeInHierarchy()) return;
            if (c.faulted() && !c.enabled()) return;  // disabled by its own exception
            call(c);
        };
        if (first) send(*first);
        for (auto& c : more) send(*c);
    };
    if (ours.IsDestroyed() || !ours.gameObject().activeInHierarchy()) return;
    Object& own = ours.gameObject();
    Rigidbody2D* rb = ours.attachedRigidbody();
    Object* bodyObj = rb ? &rb->gameObject() : nullptr;
    sendObject(own);
    if (bodyObj && bodyObj != &own && !bodyObj->IsDestroyed()) sendObject(*bodyObj);
}

// Whether anyone on the collider's object or its body's object may take `callbacks`.
bool AnyTaker(Collider2D& ours, uint32_t callbacks) {
    if (ours.gameObject().MayTake(callbacks)) return true;
    Rigidbody2D* rb = ours.attachedRigidbody();
    return rb && rb->gameObject().MayTake(callbacks);
}

void SendOne(Collider2D& ours, Collider2D& other, const ContactEvent& e, bool oursIsA) {
    // Trigger events carry only the other collider. A Stay event matches neither branch, so
    // triggers hear just enter and exit.
    if (e.trigger) {
        SendTo(ours, kCbTrigger, [&](Component& c) {
            if (e.kind == ContactEvent::Enter)
                CallComponent(c, "OnTriggerEnter2D", [&] { c.OnTriggerEnter2D(other); });
            else if (e.kind == ContactEvent::Exit)
                CallComponent(c, "OnTriggerExit2D", [&] { c.OnTriggerExit2D(other); });
        });
        return;
    }
    // Avoids building the Collision2D and its contact list when nobody would receive it.
    if (!AnyTaker(ours, kCbCollision)) return;
    Collision2D col;
    col.collider = &other;
    col.otherCollider = &ours;
    col.rigidbody = other.attachedRigidbody();
    col.otherRigidbody = ours.attachedRigidbody();
    col.gameObject = &other.gameObject();
    col.transform = &other.transform();
    // Both sides share one event, so the signs are turned to suit the receiver. A stored velocity
    // of (2, 0) reaches A as it is and B as (-2, 0); a stored normal of (0, 1) reaches A as (0,
    // -1) and B unchanged.
    col.relativeVelocity = oursIsA ? e.relativeVelocityBA : -e.relativeVelocityBA;
    col.contacts.reserve(e.points.size());
    for (const ContactPoint2D& p : e.points)
        col.contacts.push_back({p.point, oursIsA ? -p.normal : p.normal, p.separation});
    col.contactCount = static_cast<int>(col.contacts.size());
    SendTo(ours, kCbCollision, [&](Component& c) {
        switch (e.kind) {
            case ContactEvent::Enter:
                CallComponent(c, "OnCollisionEnter2D", [&] { c.OnCollisionEnter2D(col); });
                break;
            case ContactEvent::Stay:
                CallComponent(c, "OnCollisionStay2D", [&] { c.OnCollisionStay2D(col); });
                break;
            case ContactEvent::Exit:
                CallComponent(c, "OnCollisionExit2D", [&] { c.OnCollisionExit2D(col); });
                break;
        }
    });
}
}  // namespace

void Physics2D::Deliver(std::vector<ContactEvent>& events) {
    for (ContactEvent& e : events) {
        // Locking keeps both alive through the callbacks, even when one of them is on its way out.
        std::shared_ptr<Collider2D> a = e.a.weak().lock();
        std::shared_ptr<Collider2D> b = e.b.weak().lock();
        // Drops the event for both sides if either collider object is already gone, as a callback
        // needs a live partner to refer to.
        if (!a || !b) continue;
        SendOne(*a, *b, e, true);
        SendOne(*b, *a, e, false);
    }
}

bool Physics2D::Accepts(const Collider2D& c, uint32_t layerMask) const {
    if (!queriesHitTriggers && c.isTrigger()) return false;
    // Bit n of the mask stands for layer n: mask 8 accepts only layer 3. The shift is defined only
    // for layers 0 to 31.
    return (layerMask >> c.layer()) & 1u;
}

namespace {
class AabbCollector : public b2QueryCallback {
public:
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        // True asks Box2D to go on, so every candidate is collected; the exact tests run after the
        // tree walk.
        return true;
    }
};
// A collider split into several pieces has several fixtures, yet must be listed once. The order of
// first discovery is kept.
void AddUnique(std::vector<Collider2D*>& out, Collider2D* c) {
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
}
}  // namespace

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask) {
    if (autoSyncTransforms) SyncTransforms();
    std::vector<Collider2D*> out;
    // A negative radius would turn the box inside out; it is treated as a point instead.
    radius = std::max(radius, 0.0f);
    b2CircleShape circle;
    circle.m_p = B(center);
    circle.m_radius = radius;
    b2Transform id;
    // The circle's centre is already in world space, so its transform is the identity.
    id.SetIdentity();
    b2AABB box;
    box.lowerBound = B(center - Vec2{radius, radius});
    box.upperBound = B(center + Vec2{radius, radius});
    // The tree's boxes are fattened: every candidate gets the exact test.
    AabbCollector q;
    world_->QueryAABB(&q, box);
    for (b2Fixture* f : q.found) {
        Collider2D* c = ColliderOf(f);
        if (!Accepts(*c, layerMask)) continue;
        const b2Shape* s = f->GetShape();
        for (int i = 0; i < s->GetChildCount(); ++i)
            if (PiecesOverlap(&circle, 0, id, s, i, f->GetBody()->GetTransform())) {
                AddUnique(out, c);
                break;
            }
    }
    return out;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, uint32_t layerMask) {
    if (autoSyncTransforms) SyncTransforms();
    std::vector<Collider2D*> out;
    b2AABB box;
    box.lowerBound = B(point);
    box.upperBound = B(point);
    AabbCollector q;
    world_->QueryAABB(&q, box);
    for (b2Fixture* f : q.found) {
        Collider2D* c = ColliderOf(f);
        // Box2D's edge and chain shapes contain no points, so TestPoint is false for them and edge
        // colliders do not show up in point queries.
        if (Accepts(*c, layerMask) && f->TestPoint(B(point))) AddUnique(out, c);
    }
    return out;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
    auto all = OverlapPointAll(point, layerMask);
    // With several colliders at the point, this is the first one the tree reported, not one picked
    // by depth or layer.
    return all.empty() ? nullptr : all.front();
}

ColliderDistance2D Physics2D::Distance(const Collider2D& a, const Collider2D& b) const {
    ColliderDistance2D r;
    // Leaves isValid false when either side has no shapes to measure. Poses are those of the last
    // sync: unlike the other queries, this one ignores autoSyncTransforms.
    if (!a.isBuilt() || !b.isBuilt() || a.fixtures().empty() || b.fixtures().empty()) return r;
    bool have = false;
    PieceDistance best{};
    for (b2Fixture* fa : a.fixtures()) {
        const b2Shape* sa = fa->GetShape();
        for (int ia = 0; ia < sa->GetChildCount(); ++ia)
            for (b2Fixture* fb : b.fixtures()) {
                const b2Shape* sb = fb->GetShape();
                for (int ib = 0; ib < sb->GetChildCount(); ++ib) {
                    PieceDistance d = PieceGap(sa, ia, fa->GetBody()->GetTransform(), sb, ib,
                                               fb->GetBody()->GetTransform());
                    // The smallest signed distance wins, so any overlap beats any gap and the
                    // deepest overlap beats the others: of 0.3, -0.1 and -0.4, the last is kept.
                    if (!have || d.distance < best.distance) best = d;
                    have = true;
                }
            }
    }
    r.isValid = have;
    r.distance = best.distance;
    r.pointA = best.pointA;
    r.pointB = best.pointB;
    r.normal = best.normalBA;
    r.isOverlapped = best.distance < 0;
    return r;
}

namespace {
class ClosestRay : public b2RayCastCallback {
public:
    std::function<bool(b2Fixture*)> accept;
    b2Fixture* fixture = nullptr;
    b2Vec2 point, normal;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
        // Returning -1 makes Box2D ignore this fixture and carry on with the ray at its current
        // length.
        if (!accept(f)) return -1.0f;
        fixture = f;
        point = p;
        normal = n;
        fraction = frac;
        // Returning the fraction shortens the ray to this hit, so later reports can only be nearer
        // and the last one stored is the closest. After a hit at 0.6, one at 0.8 is no longer
        // reported but one at 0.4 replaces it.
        return frac;
    }
};
}  // namespace

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    if (autoSyncTransforms) SyncTransforms();
    RaycastHit2D hit;
    Vec2 dir = direction.Normalized();
    // Written as a negation so that a NaN distance is refused along with negative ones.
    if (dir.SqrLength() == 0 || !(distance >= 0)) return hit;
    // The default distance is infinite, which would give Box2D an unusable end point. Colliders
    // further than 100000 units away are therefore not hit.
    float len = std::min(distance, 1e5f);
    if (queriesStartInColliders) {
        // Box2D's ray cast does not report a solid shape that contains the origin, so this case
        // needs a point test. The hit keeps distance and fraction 0 and faces back along the ray.
        if (Collider2D* c = OverlapPoint(origin, layerMask)) {
            hit.collider = c;
            hit.rigidbody = c->attachedRigidbody();
            hit.point = origin;
            hit.normal = -dir;
            return hit;
        }
    }
    // Box2D needs a ray of non-zero length. A zero distance can thus only hit through the start
    // test above.
    if (len <= 0) return hit;
    ClosestRay cb;
    cb.accept = [&](b2Fixture* f) { return Accepts(*ColliderOf(f), layerMask); };
    world_->RayCast(&cb, B(origin), B(origin + dir * len));
    if (!cb.fixture) return hit;
    hit.collider = ColliderOf(cb.fixture);
    hit.rigidbody = hit.collider->attachedRigidbody();
    hit.point = V(cb.point);
    hit.normal = V(cb.normal);
    hit.fraction = cb.fraction;
    // Scaled by the capped length, since that is the segment the fraction refers to: 0.25 of a 40
    // unit ray is 10.
    hit.distance = cb.fraction * len;
    return hit;
}

}  // namespace eng
