#include "engine/core/Component.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace eng {

Transform& Component::transform() const {
    return object_->transform();
}
World& Component::world() const {
    return object_->world();
}

bool Component::IsDestroyed() const {
    return destroyed_ || pendingDestroy_ || !object_ || object_->IsDestroyed();
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    world().RefreshEnabled(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy() && !destroyed_;
}

RoutineHandle Component::StartRoutine(Routine r) {
    // A routine started on an inactive or destroyed object does not run.
    if (!object_ || !object_->activeInHierarchy() || object_->IsDestroyed() || destroyed_) return {};
    return world().routines().Start(this, std::move(r));
}

void Component::StopRoutine(RoutineHandle h) {
    world().routines().Stop(h);
}

namespace {
Routine DelayedCall(std::function<void()> fn, float delay) {
    co_await wait(delay);
    fn();
}
Routine RepeatingCall(std::function<void()> fn, float delay, float interval) {
    co_await wait(delay);
    for (;;) {
        fn();
        co_await wait(interval);
    }
}
}  // namespace

RoutineHandle Component::Invoke(std::function<void()> fn, float delay) {
    if (!object_ || !object_->activeInHierarchy() || object_->IsDestroyed()) return {};
    return world().routines().Start(this, DelayedCall(std::move(fn), delay), true);
}

RoutineHandle Component::InvokeRepeating(std::function<void()> fn, float delay, float interval) {
    if (!object_ || !object_->activeInHierarchy() || object_->IsDestroyed()) return {};
    return world().routines().Start(this, RepeatingCall(std::move(fn), delay, interval), true);
}

void Component::CancelInvoke() {
    world().routines().StopInvokes(this);
}

}  // namespace eng
