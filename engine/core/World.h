#pragma once
// The running game: every object, the frame loop, time, routines, scene switching and the engine systems.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/RoutineScheduler.h"

namespace eng {

// An engine service that takes part in the frame (physics, rendering, audio, input). Lower order runs first.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual int order() const { return 0; }
    virtual void OnInput(World&) {}
    // The simulation of one fixed step; deliver contacts after it.
    virtual void OnPhysicsStep(World&, float /*dt*/) {}
    virtual void OnRender(World&) {}
    // After the frame's destroys took effect.
    virtual void OnFrameEnd(World&) {}
    // An object is about to be destroyed (its components' OnDestroy already ran).
    virtual void OnObjectDestroyed(Object&) {}
};

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    // The longest scaled frame time the physics catches up on; a longer hitch drops the rest.
    float maximumDeltaTime = 0.1f;
    uint64_t frameCount = 0;
    uint64_t stepCount = 0;
    bool inFixedStep = false;
    double accumulator = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;

    // The world the engine runs now (the last one made, unless set).
    static World* current();
    static void SetCurrent(World* w);

    Object* CreateObject(std::string name, Object* parent = nullptr);
    // Deferred to the end of the frame (or after `delay` seconds of game time).
    void Destroy(Object* obj, float delay = 0);
    void Destroy(Component* c);
    // Now: only where no callback of the object can be on the stack (loaders, tests). During a frame its
    // memory is freed at the frame's end, so the frame's callback lists never hold a freed component.
    void DestroyImmediate(Object* obj);
    // Marks a root object to survive scene loads.
    void DontDestroyOnLoad(Object* obj);

    // One frame of `dt` real seconds (steps 1..9 of the frame loop).
    void Frame(float dt);
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }

    // Scene switching: the load happens at the start of the next frame.
    using SceneLoader = std::function<bool(World&, const std::string&)>;
    void SetSceneLoader(SceneLoader l) { sceneLoader_ = std::move(l); }
    void LoadScene(const std::string& name) { pendingScene_ = name; }
    bool HasPendingScene() const { return !pendingScene_.empty(); }
    const std::string& sceneName() const { return sceneName_; }
    void SetSceneName(std::string n) { sceneName_ = std::move(n); }
    // Runs a pending scene load now (also done at the start of each frame).
    void ApplyPendingScene();
    // Starts now, outside a frame, the components that would start at the next one (a scene loaded behind a
    // card starts there too, so that its first frame is an ordinary one).
    void StartWaiting();
    // Destroys every root object not marked to survive, nor in `keep` (used by scene loads).
    void ClearScene(const std::vector<Object*>& keep = {});
    int AddSceneLoadedListener(std::function<void(const std::string&)> l);

    // Creations inside a build (scene or template) wake up together at its end.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    // Searches over active objects.
    template <class T>
    T* FindObjectOfType() const {
        for (auto& o : objects_)
            if (o->activeInHierarchy_ && !o->IsDestroyed())
                if (auto* c = o->GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (o->activeInHierarchy_ && !o->IsDestroyed())
                for (auto* c : o->GetComponents<T>()) out.push_back(c);
        return out;
    }
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindGameObjectsWithTag(std::string_view tag) const;
    Object* Find(std::string_view name) const;
    const std::vector<std::shared_ptr<Object>>& objects() const { return objects_; }
    std::vector<Object*> RootObjects() const;

    template <class S>
    S* GetSystem() {
        auto it = systems_.find(std::type_index(typeid(S)));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }
    // The system of that type, made on first use.
    template <class S, class... A>
    S* EnsureSystem(A&&... args) {
        if (S* s = GetSystem<S>()) return s;
        auto p = std::make_unique<S>(std::forward<A>(args)...);
        S* raw = p.get();
        AddSystemImpl(std::type_index(typeid(S)), std::move(p));
        return raw;
    }

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Called by Object/Component.
    void OnComponentAttached(Component& c);
    void OnActiveChanged(Object& o);
    void RefreshEnabled(Component& c);

private:
    void AddSystemImpl(std::type_index t, std::unique_ptr<WorldSystem> s);
    void Wake(Component& c);
    void RunStarts();
    void RunFixedSteps();
    void RunDestroys();
    void DestroyNow(Object& o);
    void CallDisableAndDestroy(Object& o);
    void Compact();
    template <class F>
    void ForEachCallback(std::vector<Component*>& list, F&& f);

    std::vector<std::shared_ptr<Object>> objects_;
    std::vector<Component*> starters_, updaters_, fixedUpdaters_, lateUpdaters_;
    std::vector<Component*> toWake_;
    std::vector<std::pair<Ref<Object>, double>> delayedDestroys_;
    std::vector<Object*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
    std::vector<WorldSystem*> systemOrder_;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> sceneListeners_;
    RoutineScheduler routines_;
    TimeState time_;
    SceneLoader sceneLoader_;
    std::string pendingScene_, sceneName_;
    int buildDepth_ = 0;
    int nextListener_ = 1;
    int targetFrameRate_ = 60;
    bool quitRequested_ = false;
    bool needsCompact_ = false;
    int frameDepth_ = 0;  // Frame() running
};

// Game-time access in the style the game reads: Time::deltaTime().
class Time {
public:
    static float deltaTime();
    static float fixedDeltaTime();
    static void SetTimeScale(float s);
};

}  // namespace eng
