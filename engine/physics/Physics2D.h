#pragma once
// The world's 2D physics: owns the Box2D world, runs its steps inside the frame loop, keeps bodies and
// transforms in step, delivers contacts as callbacks after each step, and answers queries.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

class b2World;

namespace eng {

class Collider2D;
class Rigidbody2D;
class ContactRecorder;
struct ContactEvent;

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    // Along the cast: 0 at the origin, 1 at its far end.
    float fraction = 0;
    explicit operator bool() const { return collider != nullptr; }
};

// The gap between two colliders. `normal` points from B towards A: moving B by normal * distance makes the
// two just touch (separated) or just part (overlapped, distance < 0). The depth of an overlap is the deepest
// point of Box2D's contact manifold for the pair, the same depth its solver pushes apart: exact for circles
// and for convex polygons against circles or polygons, approximate for pieces of concave outlines.
struct ColliderDistance2D {
    float distance = 0;
    Vec2 pointA;
    Vec2 pointB;
    Vec2 normal;
    bool isOverlapped = false;
    bool isValid = false;
};

class Physics2D : public WorldSystem {
public:
    Physics2D();
    ~Physics2D() override;

    // Runs before the other systems, so its render-time interpolation is in place before drawing.
    int order() const override { return -100; }
    void OnPhysicsStep(World& world, float dt) override;
    void OnRender(World& world) override;

    static Physics2D& Of(World& world) { return *world.EnsureSystem<Physics2D>(); }

    Vec2 gravity() const;
    void SetGravity(Vec2 g);
    int velocityIterations = 8;
    int positionIterations = 3;
    // Queries see trigger colliders.
    bool queriesHitTriggers = true;
    // A ray starting inside a collider hits it at its origin.
    bool queriesStartInColliders = true;
    // Queries first apply transforms moved since the last step (otherwise they see the last step's poses).
    bool autoSyncTransforms = false;
    // Applies transforms moved by game code to the bodies (done before every step).
    void SyncTransforms();

    std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask = kAllLayers);
    Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);
    std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask = kAllLayers);
    ColliderDistance2D Distance(const Collider2D& a, const Collider2D& b) const;
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity(),
                         uint32_t layerMask = kAllLayers);

    // Engine side.
    int bodyCount() const;
    int contactPairCount() const;

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    void RegisterBody(Rigidbody2D* rb);
    void UnregisterBody(Rigidbody2D* rb);
    void RegisterCollider(Collider2D* c);
    void UnregisterCollider(Collider2D* c);
    // A collider is going away: its partners hear the exit now, while it still exists.
    void OnColliderDestroyed(Collider2D* c);
    void Deliver(std::vector<ContactEvent>& events);
    bool Accepts(const Collider2D& c, uint32_t layerMask) const;

    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactRecorder> recorder_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    float fixedDt_ = 0.02f;
};

}  // namespace eng
