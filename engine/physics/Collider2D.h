#pragma once
// The base of every 2D collider: shape settings shared by all kinds, and the Box2D fixtures behind them.
// A collider belongs to the Rigidbody2D on its object or the nearest parent; without one it gets a static
// body of its own. Shapes follow the object's lossy scale and are rebuilt when it changes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace eng {

class Physics2D;
class Rigidbody2D;
struct ColliderDistance2D;

struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0.0f;
};

class Collider2D : public Component {
public:
    ~Collider2D() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 o);
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool t);
    // Mass per square metre for the body's automatic mass.
    float density() const { return density_; }
    void SetDensity(float d);
    float friction() const { return material_.friction; }
    void SetFriction(float f);
    float bounciness() const { return material_.bounciness; }
    void SetBounciness(float b);
    // 0..31; queries filter with a mask of layers.
    int layer() const { return layer_; }
    void SetLayer(int l);
    // One-way: solid only for bodies that meet it from its object's up side and are not moving up through
    // it; anything coming from below or the sides passes (its contacts are still reported).
    bool oneWay() const { return oneWay_; }
    void SetOneWay(bool o) { oneWay_ = o; }

    // The body this collider moves with; null when it has a static body of its own.
    Rigidbody2D* attachedRigidbody() const { return rb_; }
    // The world box around the shapes (empty before the collider is built).
    Rect bounds() const;
    bool OverlapPoint(Vec2 worldPoint) const;
    ColliderDistance2D Distance(const Collider2D& other) const;
    // How many Box2D shapes stand for this collider (a concave polygon has several).
    int shapeCount() const { return static_cast<int>(fixtures_.size()); }
    bool isBuilt() const { return body_ != nullptr; }

    // Engine side: the Box2D fixtures.
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }

protected:
    // Appends the shapes in the body's frame; `toBody` maps this object's local space into it.
    virtual void BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const = 0;
    // Subclasses call this after changing their geometry.
    void ShapeChanged();

private:
    friend class Physics2D;
    friend class Rigidbody2D;
    void Attach();
    void Detach();
    // Called when the body owning our fixtures is destroyed by someone else.
    void ForgetBody();
    void RebuildFixtures();
    Affine2 ComputeToBody() const;
    // Before a step: follows a moved or rescaled transform. True when the collider now belongs to another
    // body and must be attached again.
    bool SyncPose();

    Vec2 offset_{};
    bool isTrigger_ = false;
    float density_ = 1.0f;
    PhysicsMaterial2D material_;
    int layer_ = 0;
    bool oneWay_ = false;

    Physics2D* system_ = nullptr;
    Rigidbody2D* rb_ = nullptr;
    b2Body* body_ = nullptr;
    bool ownsBody_ = false;
    std::vector<b2Fixture*> fixtures_;
    Affine2 toBody_{};
    uint64_t seenVersion_ = 0;
    int registryIndex_ = -1;
};

}  // namespace eng
