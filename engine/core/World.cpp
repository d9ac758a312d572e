/*
 * Owns the objects, components and systems of a world and drives them through a fixed sequence of
 * phases per frame. Attached components enter raw-pointer callback lists, are woken once their
 * object is active, get Start in a later pass, and then take part in the update phases. Because
 * those lists may be in use while something dies, destruction first sets flags and runs the
 * closing callbacks; Compact later prunes the lists and frees the memory. Scene changes are
 * likewise held back until the start of a frame.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {

namespace {
World* g_current = nullptr;
}

World* World::current() {
    return g_current;
}
void World::SetCurrent(World* w) {
    g_current = w;
}

World::World() {
    g_current = this;
}

World::~World() {
    // Tear down without callbacks into half-destroyed state: routines first, then objects, then systems.
    routines_.Clear();
    // With the flags set up front, code that checks destroyed_ during the teardown sees the
    // components and objects as gone.
    for (auto& o : objects_) {
        for (auto& c : o->components_) c->destroyed_ = true;
        o->destroyed_ = true;
    }
    starters_.clear();
    updaters_.clear();
    fixedUpdaters_.clear();
    lateUpdaters_.clear();
    // Children's transforms point at parents: release leaves before roots.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        (*it)->components_.clear();
    }
    objects_.clear();
    systemOrder_.clear();
    systems_.clear();
    if (g_current == this) g_current = nullptr;
}

Object* World::CreateObject(std::string name, Object* parent) {
    auto o = std::make_shared<Object>(*this, std::move(name));
    Object* raw = o.get();
    objects_.push_back(std::move(o));
    // The new object keeps its default local pose, so it appears at the parent's origin and not at
    // the world's.
    if (parent) raw->transform().SetParent(&parent->transform(), false);
    return raw;
}

// The callbacks_ bits decide which update lists the component joins, so one without FixedUpdate
// costs nothing in the physics steps. During a build, waking is put off until the hierarchy is
// complete.
void World::OnComponentAttached(Component& c) {
    starters_.push_back(&c);
    if (c.callbacks_ & kCbUpdate) updaters_.push_back(&c);
    if (c.callbacks_ & kCbFixedUpdate) fixedUpdaters_.push_back(&c);
    if (c.callbacks_ & kCbLateUpdate) lateUpdaters_.push_back(&c);
    if (buildDepth_ > 0) {
        toWake_.push_back(&c);
    } else if (c.object_->activeInHierarchy()) {
        Wake(c);
    }
}

// Builds may nest, and only the outermost end wakes anyone. The list is moved out first because an
// Awake may attach components or start another build, which would change toWake_ during the walk.
void World::EndBuild() {
    if (--buildDepth_ > 0) return;
    auto list = std::move(toWake_);
    toWake_.clear();
    for (Component* c : list)
        if (!c->destroyed_ && c->object_->activeInHierarchy()) Wake(*c);
}

void World::Wake(Component& c) {
    if (c.awoken_ || c.destroyed_) return;
    // Set before the call, so an Awake that toggles its own object or component cannot cause a
    // second Awake.
    c.awoken_ = true;
    CallComponent(c, "Awake", [&] { c.Awake(); });
    RefreshEnabled(c);
}

// Compares the wanted state with enableCalled_, the last one announced, so OnEnable and OnDisable
// strictly alternate. A component that is already disabled hears nothing when its object also goes
// inactive. The flag changes before the callback, so a nested call sees the new state.
void World::RefreshEnabled(Component& c) {
    if (!c.awoken_) {
        if (buildDepth_ == 0 && c.object_->activeInHierarchy() && !c.destroyed_) Wake(c);
        return;
    }
    bool want = c.enabled_ && c.object_->activeInHierarchy() && !c.destroyed_;
    if (want && !c.enableCalled_) {
        c.enableCalled_ = true;
        CallComponent(c, "OnEnable", [&] { c.OnEnable(); });
    } else if (!want && c.enableCalled_) {
        c.enableCalled_ = false;
        CallComponent(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void World::OnActiveChanged(Object& o) {
    // Copy: a callback may add components.
    std::vector<Component*> comps;
    for (auto& c : o.components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (c->destroyed_) continue;
        // Going inactive ends the component's routines; RefreshEnabled does not, so merely
        // disabling a component leaves them running.
        if (!o.activeInHierarchy_) routines_.StopAll(c);
        if (o.activeInHierarchy_ && !c->awoken_ && buildDepth_ == 0)
            Wake(*c);
        else
            RefreshEnabled(*c);
    }
}

void World::Destroy(Object* obj, float delay) {
    if (!obj || obj->IsDestroyed()) return;
    if (delay > 0) {
        // A delay of 2 requested at game time 10 falls due at 12. The clock is scaled, so it
        // stands still at time scale 0. The stored ref lets RunDestroys skip an object that died
        // earlier.
        delayedDestroys_.emplace_back(obj->ref(), time_.time + delay);
        return;
    }
    // The whole subtree is marked at once so that lookups stop finding it, but only the top object
    // is queued, as DestroyNow takes the descendants along.
    std::vector<Object*> stack{obj};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->pendingDestroy_ = true;
        for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
    }
    destroyQueue_.push_back(obj);
}

void World::Destroy(Component* c) {
    if (!c || c->pendingDestroy_ || c->destroyed_) return;
    c->pendingDestroy_ = true;
    componentDestroyQueue_.push_back(c);
}

void World::DestroyImmediate(Object* obj) {
    if (!obj || obj->destroyed_) return;
    DestroyNow(*obj);
    // Inside a frame a callback list may be walking past the dead (a Start making and dropping a probe):
    // they read as destroyed at once and are freed when the frame ends.
    if (frameDepth_ == 0) Compact();
}

void World::DontDestroyOnLoad(Object* obj) {
    if (!obj) return;
    // ClearScene checks survivesLoad_ on roots only, so an object left under a parent would go
    // down with that parent.
    if (obj->parent()) obj->transform().SetParent(nullptr);
    obj->survivesLoad_ = true;
}

// Runs the closing callbacks of an object's components before those of its children. Each
// component is flagged right after its own callbacks, so a later visit skips it.
void World::CallDisableAndDestroy(Object& o) {
    for (auto& c : o.components_) {
        if (c->destroyed_) continue;
        routines_.StopAll(c.get());
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            CallComponent(*c, "OnDisable", [&] { c->OnDisable(); });
        }
        // Only components that woke up get their OnDestroy, as they never set anything up otherwise.
        if (c->awoken_) CallComponent(*c, "OnDestroy", [&] { c->OnDestroy(); });
        c->destroyed_ = true;
    }
    // Copied because an OnDestroy may reparent or create children, which would change the list
    // being walked.
    auto kids = o.transform().children();
    for (Transform* k : kids) CallDisableAndDestroy(k->gameObject());
}

// Kills a subtree without freeing it. The members are collected before any callback can rearrange
// the hierarchy, and systems are told before destroyed_ is set on the objects. Calling it again on
// a dead object does nothing.
void World::DestroyNow(Object& o) {
    if (o.destroyed_) return;
    o.pendingDestroy_ = true;
    std::vector<Object*> subtree;
    std::vector<Object*> stack{&o};
    while (!stack.empty()) {
        Object* x = stack.back();
        stack.pop_back();
        x->pendingDestroy_ = true;
        subtree.push_back(x);
        for (Transform* c : x->transform().children()) stack.push_back(&c->gameObject());
    }
    CallDisableAndDestroy(o);
    for (Object* x : subtree)
        for (WorldSystem* s : systemOrder_) s->OnObjectDestroyed(*x);
    for (Object* x : subtree) x->destroyed_ = true;
    // Unlinks the top object so that a living parent keeps no pointer to it after Compact frees
    // it. The links inside the subtree can stay.
    if (o.transform().parent()) o.transform().SetParent(nullptr, false);
    needsCompact_ = true;
}

// Frees what was marked destroyed. The raw pointers must leave the callback lists before the
// owning shared_ptrs are dropped, otherwise the next pass would read freed memory.
void World::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    auto dead = [](Component* c) { return c->destroyed_; };
    std::erase_if(starters_, dead);
    std::erase_if(updaters_, dead);
    std::erase_if(fixedUpdaters_, dead);
    std::erase_if(lateUpdaters_, dead);
    std::erase_if(toWake_, dead);
    for (auto& o : objects_)
        if (!o->destroyed_)
            std::erase_if(o->components_, [](const std::shared_ptr<Component>& c) { return c->destroyed_; });
    // Keep the dead alive until every list let go of them, then free leaves before parents.
    std::vector<std::shared_ptr<Object>> graveyard;
    std::erase_if(objects_, [&](const std::shared_ptr<Object>& o) {
        if (o->destroyed_) graveyard.push_back(o);
        return o->destroyed_;
    });
    for (auto it = graveyard.rbegin(); it != graveyard.rend(); ++it) (*it)->components_.clear();
    graveyard.clear();
}

void World::RunDestroys() {
    if (!delayedDestroys_.empty()) {
        auto list = std::move(delayedDestroys_);
        delayedDestroys_.clear();
        for (auto& [ref, at] : list) {
            if (!ref) continue;
            // The small tolerance lets a destroy due at 12 happen in a frame whose summed time
            // came to 11.999995, not one frame later.
            if (time_.time + 1e-5 >= at)
                Destroy(ref.get());
            else
                delayedDestroys_.emplace_back(ref, at);
        }
    }
    // Closing callbacks may request more destroys, so the queues are drained in rounds until both
    // are empty. Each round works on a moved-out list, which keeps new requests from disturbing
    // the walk.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : comps) {
            if (c->destroyed_) continue;
            routines_.StopAll(c);
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                CallComponent(*c, "OnDisable", [&] { c->OnDisable(); });
            }
            if (c->awoken_) CallComponent(*c, "OnDestroy", [&] { c->OnDestroy(); });
            c->destroyed_ = true;
            needsCompact_ = true;
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (Object* o : objs) DestroyNow(*o);
    }
    Compact();
}

// Destroys the roots that are neither in keep nor marked to survive a load, and their children
// with them. Roots are gathered first because callbacks may add to objects_. Pending delayed
// destroys are dropped, including those of surviving objects.
void World::ClearScene(const std::vector<Object*>& keep) {
    std::vector<Object*> roots;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->parent() && !o->survivesLoad_ &&
            std::find(keep.begin(), keep.end(), o.get()) == keep.end())
            roots.push_back(o.get());
    for (Object* o : roots) DestroyNow(*o);
    delayedDestroys_.clear();
    Compact();
}

void World::ApplyPendingScene() {
    if (pendingScene_.empty()) return;
    // The request is taken out before loading, so one made by the loader or a listener is kept for
    // the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    bool ok = true;
    if (sceneLoader_) {
        // Loaders report bad data themselves; anything they throw still ends here, not in the frame loop.
        try {
            ok = sceneLoader_(*this, name);
        } catch (const std::exception& e) {
            Log::Error("scene \"" + name + "\": " + e.what());
            ok = false;
        }
    } else {
        ClearScene();
        sceneName_ = name;
    }
    if (!ok) {
        Log::Error("scene \"" + name + "\" was not loaded");
        return;
    }
    // Called from a copy, so a listener may register another; the new one first hears of the next
    // scene.
    auto listeners = sceneListeners_;
    for (auto& [id, l] : listeners) {
        try {
            l(name);
        } catch (const std::exception& e) {
            Log::Error("scene \"" + name + "\": a scene-loaded listener threw (" + e.what() + ")");
        }
    }
}

int World::AddSceneLoadedListener(std::function<void(const std::string&)> l) {
    int id = nextListener_++;
    sceneListeners_.emplace_back(id, std::move(l));
    return id;
}

// Calls f for the started, enabled and active components. The length is fixed at entry and access
// is by index, so components attached by a callback may grow the list without breaking the walk,
// and they wait for the next pass.
template <class F>
void World::ForEachCallback(std::vector<Component*>& list, F&& f) {
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->destroyed_ || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        f(c);
    }
}

void World::StartWaiting() {
    SetCurrent(this);
    RunStarts();
}

void World::RunStarts() {
    if (starters_.empty()) return;
    auto list = std::move(starters_);
    starters_.clear();
    // The ones still waiting (disabled, inactive) stay in `list`, moved up in place: most frames start no
    // one and allocate nothing.
    size_t waiting = 0;
    // With A disabled, B ready and C disabled, B starts and the list shrinks to [A, C]. started_
    // is set before Start runs and is what admits the component to ForEachCallback.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->destroyed_) continue;
        if (c->awoken_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            CallComponent(*c, "Start", [&] { c->Start(); });
        } else {
            list[waiting++] = c;
        }
    }
    list.resize(waiting);
    // Components made during the Starts join the list for the next frame.
    list.insert(list.end(), starters_.begin(), starters_.end());
    starters_ = std::move(list);
}

// Turns variable frame time into whole physics steps and carries the rest over: with a step of
// 0.02 and 0.05 gathered, two steps run and 0.01 remains. The cap limits catching up after a slow
// frame: at most 0.1 gathered means five steps.
void World::RunFixedSteps() {
    const double dt = time_.fixedDeltaTime;
    time_.accumulator += time_.deltaTime;
    if (time_.accumulator > time_.maximumDeltaTime) time_.accumulator = time_.maximumDeltaTime;
    // The tolerance keeps a step from slipping to the next frame through rounding. It can leave
    // the accumulator slightly below zero, which is reset after the loop.
    while (time_.accumulator >= dt - 1e-9) {
        time_.accumulator -= dt;
        time_.inFixedStep = true;
        time_.fixedTime += dt;
        ForEachCallback(fixedUpdaters_,
                        [](Component* c) { CallComponent(*c, "FixedUpdate", [&] { c->FixedUpdate(); }); });
        for (WorldSystem* s : systemOrder_) s->OnPhysicsStep(*this, static_cast<float>(dt));
        ++time_.stepCount;
        routines_.RunFixedStep(time_.stepCount);
        time_.inFixedStep = false;
    }
    if (time_.accumulator < 0) time_.accumulator = 0;
}

// The clocks advance before any phase, so all callbacks of a frame see the same time. Scaling
// applies to game time only: a dt of 0.02 at scale 0.5 adds 0.01 to time and 0.02 to unscaledTime.
void World::Frame(float dt) {
    SetCurrent(this);
    // Counts through a destructor so that the depth is restored even when an exception leaves the
    // frame; DestroyImmediate relies on it to know when freeing is allowed.
    struct Depth {
        int& d;
        explicit Depth(int& v) : d(++v) {}
        ~Depth() { --d; }
    } inFrame(frameDepth_);
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    ++time_.frameCount;
    routines_.BeginFrame(time_.time, time_.frameCount);

    ApplyPendingScene();                                                                                  // 1
    for (WorldSystem* s : systemOrder_) s->OnInput(*this);                                                // 2
    RunStarts();                                                                                          // 3
    RunFixedSteps();                                                                                      // 4
    ForEachCallback(updaters_, [](Component* c) { CallComponent(*c, "Update", [&] { c->Update(); }); });  // 5
    routines_.RunFrame(time_.time, time_.frameCount, time_.timeScale == 0.0f);                            // 6
    ForEachCallback(lateUpdaters_,
                    [](Component* c) { CallComponent(*c, "LateUpdate", [&] { c->LateUpdate(); }); });  // 7
    for (WorldSystem* s : systemOrder_) s->OnRender(*this);                                            // 8
    RunDestroys();                                                                                     // 9
    for (WorldSystem* s : systemOrder_) s->OnFrameEnd(*this);
}

// Scans linearly in creation order and returns the first match. Inactive objects and those already
// marked for destruction are passed over.
Object* World::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->IsDestroyed() && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<Object*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->IsDestroyed() && o->tag_ == tag) out.push_back(o.get());
    return out;
}

Object* World::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->IsDestroyed() && o->name_ == name) return o.get();
    return nullptr;
}

std::vector<Object*> World::RootObjects() const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->IsDestroyed() && !o->parent()) out.push_back(o.get());
    return out;
}

void World::AddSystemImpl(std::type_index t, std::unique_ptr<WorldSystem> s) {
    WorldSystem* raw = s.get();
    systems_[t] = std::move(s);
    systemOrder_.push_back(raw);
    // The stable sort keeps systems with equal order() in the order they were added.
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](WorldSystem* a, WorldSystem* b) { return a->order() < b->order(); });
}

// Time --------------------------------------------------------------------------------------------------
namespace {
// Without a current world, the readers get default values from a static instead of following a
// null pointer.
const TimeState& T() {
    static TimeState none;
    World* w = World::current();
    return w ? w->time() : none;
}
}  // namespace
// Inside a fixed step this gives the step length, so movement code works unchanged in Update and
// FixedUpdate.
float Time::deltaTime() {
    return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
// Negative scales are stored as 0, so game time can stop but not run backwards.
void Time::SetTimeScale(float s) {
    if (World* w = World::current()) w->time().timeScale = std::max(0.0f, s);
}

}  // namespace eng
