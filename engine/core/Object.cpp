/*
 * Keeps each object's active state in step with its ancestors and ties components to their object.
 * The state in the hierarchy is cached: it is true when the object's own flag and its parent's
 * cached state both are. Changing the flag or the parent recomputes it down the subtree.
 */
#include "engine/core/Object.h"

#include "engine/core/World.h"

namespace eng {

namespace {
uint64_t NextObjectId() {
    static uint64_t next = 1;
    return next++;
}
}  // namespace

Object::Object(World& world, std::string name)
    : world_(&world), name_(std::move(name)), id_(NextObjectId()), transform_(*this) {}

Object::~Object() = default;

Object* Object::parent() const {
    Transform* p = transform_.parent();
    return p ? &p->gameObject() : nullptr;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Object* p = parent();
    // An object without a parent is treated as if under an active one.
    RefreshActive(p ? p->activeInHierarchy_ : true);
}

void Object::OnParentChanged() {
    if (destroyed_) return;
    Object* p = parent();
    RefreshActive(p ? p->activeInHierarchy_ : true);
}

void Object::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        // The cached value is set before the call, and a parent is reported before its children.
        world_->OnActiveChanged(*this);
    }
    // Children copy the list: a callback may reparent.
    auto kids = transform_.children();
    for (Transform* c : kids) c->gameObject().RefreshActive(activeInHierarchy_);
}

void Object::Attach(std::shared_ptr<Component> c, uint32_t mask, const ComponentType* type) {
    c->object_ = this;
    c->callbacks_ = mask;
    c->type_ = type;
    callbacksSeen_ |= mask;
    // Taken before the move empties c; the world is told once the component is fully set up and
    // listed.
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_->OnComponentAttached(ref);
}

Component* Object::AddComponentShared(std::shared_ptr<Component> c, uint32_t callbackMask,
                                      const ComponentType* type) {
    Component* raw = c.get();
    Attach(std::move(c), callbackMask, type);
    return raw;
}

}  // namespace eng
