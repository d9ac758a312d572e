#pragma once
// The lifecycle contract between the engine and every behaviour of the game.
// Override the callbacks you need; declare them public. The engine calls them in this order within a frame:
// (scene load) Awake/OnEnable -> Start -> [FixedUpdate -> physics -> collisions/triggers]* -> Update ->
// routines -> LateUpdate -> render (visibility) -> destroys (OnDisable, OnDestroy).
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"

namespace eng {

class Object;
class Transform;
class World;
class Collider2D;
struct Collision2D;
struct ComponentType;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Once, when the object is first active: the fields from data are already set; other objects may not be
    // awake yet. Set up own state here.
    virtual void Awake() {}
    // Each time the component becomes enabled on an active object.
    virtual void OnEnable() {}
    // Each time it stops being enabled and active (also before OnDestroy).
    virtual void OnDisable() {}
    // Once, before its first FixedUpdate/Update; every object of the scene is awake by then.
    virtual void Start() {}
    // Once per frame, with Time::deltaTime().
    virtual void Update() {}
    // Once per physics step (0.02 s), before the simulation step.
    virtual void FixedUpdate() {}
    // Once per frame after every Update and the routines.
    virtual void LateUpdate() {}
    // Collisions of this object's colliders, delivered after the physics step that found them.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    // Overlaps with trigger colliders (ours or theirs).
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    // A renderer of this object came into or left every camera's view.
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    // A particle of a system with collisions hit this object (or a system on this object hit `other`).
    virtual void OnParticleCollision(Object& /*other*/) {}
    // Once, at the end of the frame in which the component or its object was destroyed.
    virtual void OnDestroy() {}

    Object& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;
    // Destroyed, or about to be at the end of this frame (also when its object is).
    bool IsDestroyed() const;
    // One of its callbacks threw (see CallComponent); it was disabled then.
    bool faulted() const { return faulted_; }
    const ComponentType* type() const { return type_; }
    // The callbacks its class overrides (CallbackBits).
    uint32_t callbacks() const { return callbacks_; }
    template <class T>
    Ref<T> ref() {
        return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

    // Routines owned by this component (see Routine.h).
    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(RoutineHandle h);
    // Calls fn after `delay` seconds of game time (0: after this frame). Cancelled like routines.
    RoutineHandle Invoke(std::function<void()> fn, float delay);
    RoutineHandle InvokeRepeating(std::function<void()> fn, float delay, float interval);
    void CancelInvoke();

private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    uint32_t callbacks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    bool faulted_ = false;  // a callback threw: logged once, disabled
    friend void ComponentCallbackThrew(Component& c, const char* callback, const char* what) noexcept;
};

// The component's class name without its namespace ("Star", "Rigidbody2D").
std::string ComponentTypeName(const Component& c);

// An exception out of a component's callback: one error line naming the object, the component type and the
// callback (only the first time for that component), and the component is disabled; the frame goes on.
void ComponentCallbackThrew(Component& c, const char* callback, const char* what) noexcept;

// Calls one callback of `c` (f() does the call) so that nothing it throws escapes the frame loop.
template <class F>
void CallComponent(Component& c, const char* callback, F&& f) noexcept {
    try {
        f();
    } catch (const std::exception& e) {
        ComponentCallbackThrew(c, callback, e.what());
    } catch (...) {
        ComponentCallbackThrew(c, callback, "an unknown exception");
    }
}

// Which callbacks a class overrides, so the world calls per-frame ones only on components that have them,
// and messages (contacts, visibility, particle hits) skip the components that would ignore them.
enum CallbackBits : uint32_t {
    kCbUpdate = 1,
    kCbFixedUpdate = 2,
    kCbLateUpdate = 4,
    kCbCollision = 8,  // any of OnCollisionEnter2D / Stay / Exit
    kCbTrigger = 16,   // OnTriggerEnter2D or OnTriggerExit2D
    kCbVisibility = 32,
    kCbParticleCollision = 64,
    kCbAll = 0xFFFFFFFFu,
};
template <class T>
constexpr uint32_t CallbackMaskOf() {
    using C = Component;
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (C::*)()>) m |= kCbUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (C::*)()>) m |= kCbFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (C::*)()>) m |= kCbLateUpdate;
    using OnCollision = void (C::*)(const Collision2D&);
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter2D), OnCollision> ||
                  !std::is_same_v<decltype(&T::OnCollisionStay2D), OnCollision> ||
                  !std::is_same_v<decltype(&T::OnCollisionExit2D), OnCollision>)
        m |= kCbCollision;
    using OnTrigger = void (C::*)(Collider2D&);
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter2D), OnTrigger> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit2D), OnTrigger>)
        m |= kCbTrigger;
    if constexpr (!std::is_same_v<decltype(&T::OnBecameVisible), void (C::*)()> ||
                  !std::is_same_v<decltype(&T::OnBecameInvisible), void (C::*)()>)
        m |= kCbVisibility;
    if constexpr (!std::is_same_v<decltype(&T::OnParticleCollision), void (C::*)(Object&)>)
        m |= kCbParticleCollision;
    return m;
}

}  // namespace eng
