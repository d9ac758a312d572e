/*
 * Groups Box2D contacts into one Pair per two colliders and trigger flag, so a collider made of
 * several shapes still enters and exits once. During the step BeginContact and EndContact maintain
 * each pair's list of live contacts, and PreSolve disables contacts that one-way colliders let
 * through. After the step Collect compares that list with the pair's entered flag to emit events,
 * then Prune removes ended pairs. pairs_ owns the pairs and keeps their order of creation, while
 * index_ holds plain pointers for lookup by key.
 */
#include "engine/physics/ContactRecorder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"

namespace eng {

namespace {
// Collider2D::RebuildFixtures stores this pointer in each fixture it creates.
Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}
Vec2 V(const b2Vec2& v) {
    return {v.x, v.y};
}

// How far the fixture reaches along `dir` (a unit vector): its extreme in that direction, world units.
float ReachAlong(b2Fixture* f, b2Vec2 dir) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    const b2Shape* shape = f->GetShape();
    float best = -1e30f;
    // The pad is added after projecting, since a radius reaches equally far in every direction: a
    // circle centred at height 2 with radius 0.5 reaches 2.5 along straight up.
    auto vertex = [&](const b2Vec2& v, float pad) { best = std::max(best, b2Dot(b2Mul(xf, v), dir) + pad); };
    switch (shape->GetType()) {
        case b2Shape::e_circle: {
            auto* c = static_cast<const b2CircleShape*>(shape);
            vertex(c->m_p, c->m_radius);
            break;
        }
        case b2Shape::e_polygon: {
            auto* poly = static_cast<const b2PolygonShape*>(shape);
            for (int i = 0; i < poly->m_count; ++i) vertex(poly->m_vertices[i], poly->m_radius);
            break;
        }
        case b2Shape::e_edge: {
            auto* e = static_cast<const b2EdgeShape*>(shape);
            vertex(e->m_vertex1, 0);
            vertex(e->m_vertex2, 0);
            break;
        }
        default: {
            // Other shapes use the corners of their broad-phase box, which encloses the shape, so
            // the reach may come out too large.
            const b2AABB& box = f->GetAABB(0);
            for (b2Vec2 v : {box.lowerBound, box.upperBound, b2Vec2(box.lowerBound.x, box.upperBound.y),
                             b2Vec2(box.upperBound.x, box.lowerBound.y)})
                best = std::max(best, b2Dot(v, dir));
        }
    }
    return best;
}

}  // namespace

// Orders the two colliders by address, so the pair gets the same key whichever way round Box2D
// lists its fixtures. `swapped` tells callers to flip normals and exchange bodies to match the
// key.
ContactRecorder::Key ContactRecorder::KeyOf(b2Contact* c, bool* swapped) {
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    const Collider2D* a = ColliderOf(fa);
    const Collider2D* b = ColliderOf(fb);
    bool trigger = fa->IsSensor() || fb->IsSensor();
    *swapped = std::less<const Collider2D*>()(b, a);
    if (*swapped) std::swap(a, b);
    return {a, b, trigger};
}

void ContactRecorder::AppendPoints(b2Contact* c, bool swapped, std::vector<ContactPoint2D>& out) {
    const b2Manifold* m = c->GetManifold();
    if (m->pointCount == 0) return;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    Vec2 n = V(wm.normal);
    // Box2D's normal runs from fixture A to fixture B; after this it runs from the key's a to its
    // b.
    if (swapped) n = -n;
    for (int i = 0; i < m->pointCount; ++i) out.push_back({V(wm.points[i]), n, wm.separations[i]});
}

void ContactRecorder::BeginContact(b2Contact* contact) {
    bool swapped = false;
    Key k = KeyOf(contact, &swapped);
    auto it = index_.find(k);
    Pair* p;
    if (it == index_.end() || it->second->dead) {
        auto fresh = std::make_unique<Pair>();
        fresh->key = k;
        auto* ca = const_cast<Collider2D*>(k.a);
        auto* cb = const_cast<Collider2D*>(k.b);
        fresh->a = ca->ref<Collider2D>();
        fresh->b = cb->ref<Collider2D>();
        p = fresh.get();
        if (it != index_.end())
            it->second = p;
        else
            index_.emplace(k, p);
        pairs_.push_back(std::move(fresh));
    } else {
        p = it->second;
    }
    // Each contact is listed once, or Stay would report its points twice.
    if (std::find(p->live.begin(), p->live.end(), contact) == p->live.end()) p->live.push_back(contact);
    // The first contact of a new pair sets the meeting speed and points; further shapes touching
    // in the same step do not overwrite them.
    if (!p->entered && !p->begunThisStep) {
        // Taken before the solver resolves the hit: the speeds the two met with.
        b2Body* ba = (swapped ? contact->GetFixtureB() : contact->GetFixtureA())->GetBody();
        b2Body* bb = (swapped ? contact->GetFixtureA() : contact->GetFixtureB())->GetBody();
        // With a at rest and b falling at 5, this is (0, -5).
        p->beginRelVel = V(bb->GetLinearVelocity() - ba->GetLinearVelocity());
        p->beginPoints.clear();
        if (!k.trigger) AppendPoints(contact, swapped, p->beginPoints);
        p->begunThisStep = true;
    }
}

// Removes the contact but does not end the pair. Collect decides that after the step, so a pair
// that loses one shape's contact while another still touches gets no exit, nor does one that parts
// and touches again within the step.
void ContactRecorder::EndContact(b2Contact* contact) {
    bool swapped = false;
    Key k = KeyOf(contact, &swapped);
    auto it = index_.find(k);
    // The pair may already have been removed by Forget.
    if (it == index_.end()) return;
    auto& live = it->second->live;
    live.erase(std::remove(live.begin(), live.end(), contact), live.end());
}

// Box2D enables a contact again at each update, so the choice is made afresh on every call. A
// disabled contact stays in the pair's live list, which is why passing bodies still produce
// events.
void ContactRecorder::PreSolve(b2Contact* contact, const b2Manifold*) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    const Collider2D* a = ColliderOf(fa);
    const Collider2D* b = ColliderOf(fb);
    const bool aOneWay = a && a->oneWay(), bOneWay = b && b->oneWay();
    if (!aOneWay && !bOneWay) return;
    // Solid only while the other body lies wholly on the platform's up side: one coming from below or the
    // side stays passing until it is clear above, however the contact normal turns on the way through.
    auto passes = [&](const Collider2D& platform, b2Fixture* pf, b2Fixture* of) {
        const Vec2 u = platform.transform().localToWorld().ApplyVector({0, 1});
        const float len = std::hypot(u.x, u.y);
        // With the up axis scaled to zero there is no direction to test, so the platform stays
        // solid.
        if (len <= 0) return false;
        const b2Vec2 up(u.x / len, u.y / len);
        const float top = ReachAlong(pf, up);
        const float bottom = -ReachAlong(of, -up);
        // The margin allows for the slight overlap Box2D leaves between resting shapes. With the
        // default slop of 0.005 and a top at 1, a body whose lowest point is 0.99 is held, while
        // one at 0.9 is below 0.985 and passes.
        return bottom < top - 3 * b2_linearSlop;
    };
    if ((aOneWay && passes(*a, fa, fb)) || (bOneWay && passes(*b, fb, fa))) contact->SetEnabled(false);
}

void ContactRecorder::Collect(std::vector<ContactEvent>& out) {
    for (auto& up : pairs_) {
        Pair& p = *up;
        if (p.dead) continue;
        // The returned reference points into `out`, so it must be filled before the next event is
        // added.
        auto make = [&](ContactEvent::Kind kind) -> ContactEvent& {
            ContactEvent& e = out.emplace_back();
            e.kind = kind;
            e.trigger = p.key.trigger;
            e.a = p.a;
            e.b = p.b;
            return e;
        };
        if (!p.live.empty()) {
            if (!p.entered) {
                ContactEvent& e = make(ContactEvent::Enter);
                e.relativeVelocityBA = p.beginRelVel;
                e.points = p.beginPoints;
                p.entered = true;
            } else if (!p.key.trigger) {
                // Stay is reported for solid pairs alone. Its velocities are read after the step,
                // unlike those of Enter, which were saved in BeginContact.
                ContactEvent& e = make(ContactEvent::Stay);
                b2Contact* c0 = p.live.front();
                // Each contact may list its fixtures in either order, so the swap is worked out
                // again for each one.
                bool swapped = ColliderOf(c0->GetFixtureA()) != p.key.a;
                b2Body* ba = (swapped ? c0->GetFixtureB() : c0->GetFixtureA())->GetBody();
                b2Body* bb = (swapped ? c0->GetFixtureA() : c0->GetFixtureB())->GetBody();
                e.relativeVelocityBA = V(bb->GetLinearVelocity() - ba->GetLinearVelocity());
                for (b2Contact* c : p.live)
                    AppendPoints(c, ColliderOf(c->GetFixtureA()) != p.key.a, e.points);
            }
        } else {
            // Touched and parted within one step: the pair still met.
            if (!p.entered && p.begunThisStep) {
                ContactEvent& e = make(ContactEvent::Enter);
                e.relativeVelocityBA = p.beginRelVel;
                e.points = p.beginPoints;
                p.entered = true;
            }
            // A pair that met and parted within the step gets its Enter just above and its Exit
            // here, in that order.
            if (p.entered) make(ContactEvent::Exit);
            p.dead = true;
        }
        p.begunThisStep = false;
    }
    Prune();
}

// Emits an exit for pairs whose Enter was already reported; a pair that has only begun in the
// current step is dropped silently. Exits carry no points or velocity.
void ContactRecorder::Forget(const Collider2D* c, std::vector<ContactEvent>& out) {
    for (auto& up : pairs_) {
        Pair& p = *up;
        if (p.dead || (p.key.a != c && p.key.b != c)) continue;
        if (p.entered) {
            ContactEvent& e = out.emplace_back();
            e.kind = ContactEvent::Exit;
            e.trigger = p.key.trigger;
            e.a = p.a;
            e.b = p.b;
        }
        p.dead = true;
    }
    // Waits until the loop is over, since erasing from pairs_ inside it would invalidate the
    // iteration.
    Prune();
}

void ContactRecorder::Prune() {
    for (auto& up : pairs_)
        if (up->dead) {
            auto it = index_.find(up->key);
            // The key may already point to a newer pair set by BeginContact, and that entry must
            // stay.
            if (it != index_.end() && it->second == up.get()) index_.erase(it);
        }
    // Comes after the index clean-up, which still reads the keys of the dead pairs and would
    // otherwise leave dangling pointers.
    std::erase_if(pairs_, [](const std::unique_ptr<Pair>& p) { return p->dead; });
}

}  // namespace eng
