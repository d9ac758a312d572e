// An exception out of any component callback is caught at the frame loop: one error line naming the object,
// the component type and the callback, the component disabled, and the world and every other component go on.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "tests/engine/LogCapture.h"
#include "tests/engine/render/RenderWorldSupport.h"

using namespace eng;

namespace {

using Calls = std::map<std::string, int>;

// Counts every callback and throws from the one named `failing`.
class Thrower : public Component {
public:
    Thrower(std::string f, Calls* c) : failing(std::move(f)), calls(c) {}
    std::string failing;
    Calls* calls;
    void Awake() override { Hit("Awake"); }
    void OnEnable() override { Hit("OnEnable"); }
    void OnDisable() override { Hit("OnDisable"); }
    void Start() override { Hit("Start"); }
    void Update() override { Hit("Update"); }
    void FixedUpdate() override { Hit("FixedUpdate"); }
    void LateUpdate() override { Hit("LateUpdate"); }
    void OnCollisionEnter2D(const Collision2D&) override { Hit("OnCollisionEnter2D"); }
    void OnCollisionStay2D(const Collision2D&) override { Hit("OnCollisionStay2D"); }
    void OnTriggerEnter2D(Collider2D&) override { Hit("OnTriggerEnter2D"); }
    void OnBecameVisible() override { Hit("OnBecameVisible"); }
    void OnDestroy() override { Hit("OnDestroy"); }

private:
    void Hit(const char* callback) {
        ++(*calls)[callback];
        if (failing == callback) throw std::runtime_error(std::string("boom in ") + callback);
    }
};

// A bystander: its per-frame callbacks must keep coming.
class Witness : public Component {
public:
    int updates = 0, fixedUpdates = 0, lateUpdates = 0, collisions = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void LateUpdate() override { ++lateUpdates; }
    void OnCollisionStay2D(const Collision2D&) override { ++collisions; }
};

class ComponentExceptionTest : public rtest::RenderWorld {};

TEST_F(ComponentExceptionTest, EachCallbackKindIsCaughtLoggedOnceAndDisablesOnlyThatComponent) {
    const struct {
        const char* callback;
        bool destroyThrower;  // OnDisable/OnDestroy: reached by destroying the thrower
    } cases[] = {
        {"Awake", false},
        {"OnEnable", false},
        {"Start", false},
        {"Update", false},
        {"FixedUpdate", false},
        {"LateUpdate", false},
        {"OnCollisionEnter2D", false},
        {"OnCollisionStay2D", false},
        {"OnTriggerEnter2D", false},
        {"OnBecameVisible", false},
        {"OnDisable", true},
        {"OnDestroy", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.callback);
        Start(false);
        PixelCamera();
        LogCapture log;
        // A ball resting on the ground, inside a trigger zone, in the camera's view.
        Object* ground = world->CreateObject("ground");
        ground->transform().SetPosition(Vec2(100, 90));
        ground->AddComponent<BoxCollider2D>()->SetSize({200, 10});
        auto* groundWitness = ground->AddComponent<Witness>();
        Object* zone = world->CreateObject("zone");
        zone->transform().SetPosition(Vec2(100, 100));
        auto* zoneBox = zone->AddComponent<BoxCollider2D>();
        zoneBox->SetSize({40, 40});
        zoneBox->SetIsTrigger(true);
        Object* ball = world->CreateObject("ball");
        ball->transform().SetPosition(Vec2(100, 100));
        ball->AddComponent<Rigidbody2D>();
        ball->AddComponent<CircleCollider2D>()->SetRadius(5);
        ball->AddComponent<SpriteRenderer>()->SetSprite(MakeSprite(10));
        auto* ballWitness = ball->AddComponent<Witness>();
        Calls calls;
        auto* thrower = ball->AddComponent<Thrower>(c.callback, &calls);
        for (int i = 0; i < 30; ++i) ASSERT_NO_THROW(RenderFrame());
        if (c.destroyThrower) {
            world->Destroy(thrower);
            ASSERT_NO_THROW(RenderFrame());
        }
        const int updatesSoFar = ballWitness->updates;
        const Calls before = calls;
        for (int i = 0; i < 30; ++i) ASSERT_NO_THROW(RenderFrame());

        EXPECT_EQ(calls[c.callback], 1) << "the failing callback ran once";
        ASSERT_EQ(log.lines.size(), 1u) << (log.lines.empty() ? "" : log.lines.back());
        EXPECT_EQ(log.lines[0], std::string("ball: Thrower.") + c.callback + " threw (boom in " + c.callback +
                                    "); the component is disabled");
        if (!c.destroyThrower) {
            EXPECT_FALSE(thrower->enabled());
            EXPECT_TRUE(thrower->faulted());
            EXPECT_EQ(calls, before) << "nothing more reached the disabled component";
        }
        // The world went on: the bystanders on the same object and elsewhere still get their callbacks.
        EXPECT_EQ(ballWitness->updates, updatesSoFar + 30);
        EXPECT_GT(ballWitness->fixedUpdates, 40);
        EXPECT_EQ(ballWitness->lateUpdates, 60 + (c.destroyThrower ? 1 : 0));
        EXPECT_GT(groundWitness->collisions, 20);
        EXPECT_EQ(world->time().frameCount, 60u + (c.destroyThrower ? 1 : 0));
        world.reset();
    }
}

// Per-frame callbacks that would throw every frame still log one line and stop being called.
TEST_F(ComponentExceptionTest, AFailingComponentIsNotCalledAgainUntilEnabledAgain) {
    Start(false);
    LogCapture log;
    Calls calls;
    Object* o = world->CreateObject("thing");
    auto* t = o->AddComponent<Thrower>("Update", &calls);
    for (int i = 0; i < 5; ++i) RenderFrame();
    EXPECT_EQ(calls["Update"], 1);
    EXPECT_EQ(calls["OnDisable"], 1) << "disabling it runs its OnDisable";
    t->SetEnabled(true);  // someone decides to try again: it runs (and throws) again, logged only once
    for (int i = 0; i < 5; ++i) RenderFrame();
    EXPECT_EQ(calls["Update"], 2);
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace

namespace {

// A routine that throws after `frames` frames, at once (0), or from a routine it awaits.
class Blinker : public Component {
public:
    int blinks = 0;
    Routine Throws(int frames) {
        for (int i = 0; i < frames; ++i) co_await next_frame();
        throw std::runtime_error("bulb gone");
    }
    Routine Outer() {
        co_await next_frame();
        co_await Throws(1);
    }
    Routine Blink() {
        for (;;) {
            ++blinks;
            co_await next_frame();
        }
    }
};

// Routines end with one line naming their owner; the owner and its other routines go on.
TEST(RoutineExceptionTest, ARoutineThatThrowsEndsWithOneLineNamingItsOwner) {
    const struct {
        const char* what;
        std::function<Routine(Blinker&)> make;
    } cases[] = {
        {"at once", [](Blinker& b) { return b.Throws(0); }},
        {"a few frames in", [](Blinker& b) { return b.Throws(3); }},
        {"in an awaited routine", [](Blinker& b) { return b.Outer(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        LogCapture log;
        auto* b = w.CreateObject("lamp")->AddComponent<Blinker>();
        b->StartRoutine(b->Blink());
        RoutineHandle h;
        ASSERT_NO_THROW(h = b->StartRoutine(c.make(*b)));
        for (int i = 0; i < 10; ++i) ASSERT_NO_THROW(w.Frame(1 / 60.f));
        EXPECT_FALSE(w.routines().IsRunning(h));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], "lamp: Blinker routine stopped by an exception: bulb gone");
        EXPECT_TRUE(b->enabled()) << "a routine's failure ends only that routine";
        EXPECT_EQ(b->blinks, 11);
    }
}

}  // namespace

namespace {

// A scene loader or a scene-loaded listener that throws: one line, and the next frames run as usual.
TEST(SceneLoadExceptionTest, ALoaderOrListenerThatThrowsIsLoggedAndTheWorldGoesOn) {
    World w;
    LogCapture log;
    bool loaderThrows = true;
    w.SetSceneLoader([&](World&, const std::string& name) {
        if (loaderThrows) throw std::runtime_error("disk on fire");
        w.SetSceneName(name);
        return true;
    });
    int heard = 0;
    w.AddSceneLoadedListener([&](const std::string&) {
        ++heard;
        throw std::runtime_error("listener broke");
    });
    w.LoadScene("first");
    ASSERT_NO_THROW(w.Frame(1 / 60.f));
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"scene \"first\": disk on fire", "scene \"first\" was not loaded"}));
    loaderThrows = false;
    log.lines.clear();
    w.LoadScene("second");
    ASSERT_NO_THROW(w.Frame(1 / 60.f));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"scene \"second\": a scene-loaded listener threw (listener broke)"});
    ASSERT_NO_THROW(w.Frame(1 / 60.f));
    EXPECT_EQ(w.time().frameCount, 3u);
}

}  // namespace

namespace {

// A click handler is the button's callback: one that throws is logged and disables that button only; the
// other handlers of the same press still run.
TEST(ButtonExceptionTest, AThrowingClickHandlerDisablesItsButton) {
    World w;
    LogCapture log;
    auto* b = w.CreateObject("play")->AddComponent<Button>();
    int after = 0;
    b->AddListener([] { throw std::runtime_error("no level"); });
    b->AddListener([&] { ++after; });
    ASSERT_NO_THROW(b->Press());
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(b->enabled());
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"play: Button.onClick threw (no level); the component is disabled"});
    b->Press();
    EXPECT_EQ(after, 1) << "a disabled button does not press";
}

}  // namespace
