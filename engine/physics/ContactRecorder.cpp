#include "engine/physics/ContactRecorder.h"

#include <algorithm>

#include "engine/physics/Collider2D.h"

namespace eng {

namespace {
Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}
Vec2 V(const b2Vec2& v) {
    return {v.x, v.y};
}
}  // namespace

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
    if (std::find(p->live.begin(), p->live.end(), contact) == p->live.end()) p->live.push_back(contact);
    if (!p->entered && !p->begunThisStep) {
        // Taken before the solver resolves the hit: the speeds the two met with.
        b2Body* ba = (swapped ? contact->GetFixtureB() : contact->GetFixtureA())->GetBody();
        b2Body* bb = (swapped ? contact->GetFixtureA() : contact->GetFixtureB())->GetBody();
        p->beginRelVel = V(bb->GetLinearVelocity() - ba->GetLinearVelocity());
        p->beginPoints.clear();
        if (!k.trigger) AppendPoints(contact, swapped, p->beginPoints);
        p->begunThisStep = true;
    }
}

void ContactRecorder::EndContact(b2Contact* contact) {
    bool swapped = false;
    Key k = KeyOf(contact, &swapped);
    auto it = index_.find(k);
    if (it == index_.end()) return;
    auto& live = it->second->live;
    live.erase(std::remove(live.begin(), live.end(), contact), live.end());
}

void ContactRecorder::Collect(std::vector<ContactEvent>& out) {
    for (auto& up : pairs_) {
        Pair& p = *up;
        if (p.dead) continue;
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
                ContactEvent& e = make(ContactEvent::Stay);
                b2Contact* c0 = p.live.front();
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
            if (p.entered) make(ContactEvent::Exit);
            p.dead = true;
        }
        p.begunThisStep = false;
    }
    Prune();
}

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
    Prune();
}

void ContactRecorder::Prune() {
    for (auto& up : pairs_)
        if (up->dead) {
            auto it = index_.find(up->key);
            if (it != index_.end() && it->second == up.get()) index_.erase(it);
        }
    std::erase_if(pairs_, [](const std::unique_ptr<Pair>& p) { return p->dead; });
}

}  // namespace eng
