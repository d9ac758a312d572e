#pragma once
// Position, rotation (degrees about the view axis) and scale of an object, in a parent/children hierarchy.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPos_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalPosition(Vec2 p) { SetLocalPosition(Vec3(p, localPos_.z)); }
    // Rotation about the view axis, degrees counter-clockwise.
    float localRotation() const { return localEuler_.z; }
    void SetLocalRotation(float deg);
    // x/y angles are kept for the rare three-axis reset; a 180 degree turn about x or y mirrors.
    void SetLocalEulerAngles(Vec3 e);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    void SetLocalScale(Vec2 s) { SetLocalScale(Vec3(s, localScale_.z)); }

    Vec3 position() const;
    void SetPosition(Vec3 p);
    void SetPosition(Vec2 p) { SetPosition(Vec3(p, position().z)); }
    float rotation() const;
    void SetRotation(float deg);
    Vec2 lossyScale() const;
    Vec2 right() const;  // world direction of local +x
    Vec2 up() const;     // world direction of local +y

    const Affine2& localToWorld() const;
    Affine2 worldToLocal() const { return localToWorld().Inverse(); }
    Vec2 TransformPoint(Vec2 p) const { return localToWorld().Apply(p); }
    Vec2 InverseTransformPoint(Vec2 p) const { return worldToLocal().Apply(p); }

    Transform* parent() const { return parent_; }
    Transform* root();
    // Moves under a new parent (nullptr: a root); keeps the world pose unless told not to.
    void SetParent(Transform* p, bool worldPositionStays = true);
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path "a/b/c"; nullptr when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    void SetSiblingIndex(int i);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

    // Changes whenever the world pose of this transform changes.
    uint64_t version() const { return version_; }
    // Changes whenever any transform gets another parent: what hangs on the parent chain stays as it was
    // while this stays.
    static uint64_t HierarchyGeneration();

private:
    void MarkDirty();
    Object* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPos_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    mutable Affine2 world_{};
    mutable float worldZ_ = 0;
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
};

}  // namespace eng
