#pragma once
// Records Box2D's begin/end notices during a step (nothing may change the world then) and turns them into
// enter/stay/exit events per pair of colliders afterwards. Before the solver it lets one-way colliders pass
// what meets them from below or the side.
#include <box2d/box2d.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collision2D.h"

namespace eng {

class Collider2D;

struct ContactEvent {
    enum Kind { Enter, Stay, Exit };
    Kind kind = Enter;
    bool trigger = false;
    Ref<Collider2D> a, b;
    // vB - vA, and points with normals from A towards B.
    Vec2 relativeVelocityBA;
    std::vector<ContactPoint2D> points;
};

class ContactRecorder : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // After a step: the events of every pair, in the order the pairs first touched.
    void Collect(std::vector<ContactEvent>& out);
    // Ends every pair of `c` at once; the exits due are appended (the collider is going away).
    void Forget(const Collider2D* c, std::vector<ContactEvent>& out);
    int pairCount() const { return static_cast<int>(pairs_.size()); }

private:
    struct Key {
        const Collider2D* a;
        const Collider2D* b;
        bool trigger;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            auto h = std::hash<const void*>();
            return h(k.a) * 31u ^ h(k.b) ^ (k.trigger ? 0x9e3779b9u : 0u);
        }
    };
    struct Pair {
        Key key;
        Ref<Collider2D> a, b;
        std::vector<b2Contact*> live;  // touching Box2D contacts between the two
        bool entered = false;
        bool begunThisStep = false;
        bool dead = false;
        Vec2 beginRelVel;
        std::vector<ContactPoint2D> beginPoints;
    };
    static Key KeyOf(b2Contact* c, bool* swapped);
    static void AppendPoints(b2Contact* c, bool swapped, std::vector<ContactPoint2D>& out);
    void Prune();

    std::unordered_map<Key, Pair*, KeyHash> index_;
    std::vector<std::unique_ptr<Pair>> pairs_;
};

}  // namespace eng
