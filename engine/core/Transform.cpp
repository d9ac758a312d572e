/*
 * Keeps each object's local pose and derives its world pose on demand. Local setters store the
 * value and call MarkDirty, which flags the whole subtree; the next world query goes through
 * localToWorld, which rebuilds the cached matrix and depth from the parent chain. World setters
 * convert the wanted value into the parent's space and then call a local setter.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Object.h"

namespace eng {

namespace {
Affine2 LocalMatrix(Vec3 pos, Vec3 euler, Vec3 scale) {
    // Turning about x or y shows the object edge-on or mirrored in an orthographic view.
    float sx = scale.x * std::cos(euler.y * kDeg2Rad);
    float sy = scale.y * std::cos(euler.x * kDeg2Rad);
    return Affine2::TRS(pos.xy(), euler.z, {sx, sy});
}
}  // namespace

// Descendants' world matrices contain this one, so they are invalidated too. Children that are
// already dirty are still visited, because version_ must move on each change.
void Transform::MarkDirty() {
    dirty_ = true;
    ++version_;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
    localPos_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(float deg) {
    localEuler_.z = deg;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(Vec3 e) {
    localEuler_ = e;
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

// A dirty cache first refreshes the parent recursively. Depth is added, not scaled: a child at z 2
// under a parent at z 5 gets 7, whatever the parent's scale.
const Affine2& Transform::localToWorld() const {
    if (dirty_) {
        Affine2 local = LocalMatrix(localPos_, localEuler_, localScale_);
        if (parent_) {
            world_ = parent_->localToWorld() * local;
            worldZ_ = parent_->worldZ_ + localPos_.z;
        } else {
            world_ = local;
            worldZ_ = localPos_.z;
        }
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    const Affine2& m = localToWorld();
    return {m.tx, m.ty, worldZ_};
}

void Transform::SetPosition(Vec3 p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    Vec2 local = parent_->worldToLocal().Apply(p.xy());
    // worldZ_ is current only after localToWorld has run, so the parent is refreshed before its
    // depth is subtracted.
    parent_->localToWorld();
    SetLocalPosition(Vec3(local, p.z - parent_->worldZ_));
}

float Transform::rotation() const {
    const Affine2& m = localToWorld();
    float det = m.a * m.d - m.b * m.c;
    // A mirrored chain reads its angle from the y axis so that the result matches what is seen.
    if (det < 0) return std::atan2(-m.c, m.d) * kRad2Deg;
    return std::atan2(m.b, m.a) * kRad2Deg;
}

void Transform::SetRotation(float deg) {
    float parentRot = parent_ ? parent_->rotation() : 0.0f;
    SetLocalRotation(deg - parentRot);
}

Vec2 Transform::lossyScale() const {
    const Affine2& m = localToWorld();
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    float sy = std::sqrt(m.c * m.c + m.d * m.d);
    if (m.a * m.d - m.b * m.c < 0) sx = -sx;
    return {sx, sy};
}

Vec2 Transform::right() const {
    return localToWorld().ApplyVector({1, 0}).Normalized();
}
Vec2 Transform::up() const {
    return localToWorld().ApplyVector({0, 1}).Normalized();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

namespace {
uint64_t gHierarchyGeneration = 1;
}  // namespace

uint64_t Transform::HierarchyGeneration() {
    return gHierarchyGeneration;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    assert(!(p && p->IsChildOf(this)) && "a transform cannot become its own descendant");
    if (p && p->IsChildOf(this)) return;
    // The world pose must be read before parent_ changes, or it would be computed through the new
    // chain.
    Vec3 wpos = position();
    float wrot = rotation();
    Vec2 wscale = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    ++gHierarchyGeneration;
    if (p) p->children_.push_back(this);
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(wpos);
        SetRotation(wrot);
        // World scale is divided by the new parent's: 6 under a parent of 2 becomes a local 3. A
        // zero parent axis gives 0 instead of a division by zero.
        Vec2 ps = p ? p->lossyScale() : Vec2{1, 1};
        SetLocalScale(Vec3(ps.x != 0 ? wscale.x / ps.x : 0, ps.y != 0 ? wscale.y / ps.y : 0, localScale_.z));
    }
    owner_->OnParentChanged();
}

// Takes the first matching child at each level without backtracking: for "a/b" with two children
// named "a", only the first is searched for "b". An empty path gives nullptr.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// The index counts positions after this transform was taken out: moving A to 1 in [A, B, C] gives
// [B, A, C]. Out-of-range values clamp to the ends.
void Transform::SetSiblingIndex(int i) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    i = std::clamp(i, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + i, this);
}

}  // namespace eng
