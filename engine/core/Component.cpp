#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/Log.h"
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

// The class name without its namespace, as scenes spell it ("Star", "Rigidbody2D").
std::string ComponentTypeName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    // Namespaces go, template arguments stay: "eng::Pool<eng::Star>" is "Pool<eng::Star>".
    const size_t args = name.find('<');
    if (auto colon = name.rfind("::", args); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

void ComponentCallbackThrew(Component& c, const char* callback, const char* what) noexcept {
    try {
        if (!c.faulted_) {
            c.faulted_ = true;
            std::string type = ComponentTypeName(c);
            Log::Error(c.object_->name() + ": " + type + "." + callback + " threw (" + what +
                       "); the component is disabled");
        }
        // Disabling runs its OnDisable (guarded too); a throw there lands here again, already logged.
        if (c.enabled_ && !c.destroyed_) c.SetEnabled(false);
    } catch (...) {
        // Out of memory for the message: the component stays as it is, the frame still goes on.
    }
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
