/*
 * Exercises coroutines and delayed calls owned by components, driven by calling World::Frame with
 * chosen time steps. The test components write a line or a time stamp at each resume point, and
 * the tests compare these with the game time that has passed. Together they pin when a routine
 * first runs, when each kind of wait resumes, and what stops it: an explicit stop, destruction,
 * deactivation or a time scale of zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"

using namespace eng;

namespace {

class Runner : public Component {
public:
    std::vector<std::string> log;
    // Waits after each tick, the last included: Ticks(0.1f, 2) logs tick0 at once, tick1 at 0.1 s
    // and "done" only at 0.2 s.
    Routine Ticks(float step, int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("tick" + std::to_string(i));
            co_await wait(step);
        }
        log.push_back("done");
    }
    Routine Inner() {
        log.push_back("inner-begin");
        co_await next_frame();
        log.push_back("inner-end");
    }
    // Awaiting Inner runs it straight away up to its own first wait, and Outer goes on in the same
    // frame in which Inner ends.
    Routine Outer() {
        log.push_back("outer-begin");
        co_await Inner();
        log.push_back("outer-after-inner");
        co_await wait(0.1f);
        log.push_back("outer-end");
    }
    Routine Fixed() {
        co_await next_fixed_step();
        log.push_back("after-step");
    }
};

// Starts its routines from Update once game time reaches 0.5 s, as a press or a collision would mid-frame.
class LateStarter : public Component {
public:
    bool started = false;
    double startedAt = 0, waitedUntil = -1;
    uint64_t startFrame = 0, nextFrame = 0;
    // The started flag makes this fire once; without it each later frame would start two more
    // routines and overwrite the stamps.
    void Update() override {
        if (started || world().time().time < 0.5) return;
        started = true;
        startedAt = world().time().time;
        startFrame = world().time().frameCount;
        StartRoutine(Waits());
        StartRoutine(NextFrame());
    }
    Routine Waits() {
        co_await wait(0.3f);
        waitedUntil = world().time().time;
    }
    Routine NextFrame() {
        co_await next_frame();
        nextFrame = world().time().frameCount;
    }
};

}  // namespace

TEST(Routine, RoutinesStartedInUpdateCountFromThatFrame) {
    World w;
    auto* s = w.CreateObject("o")->AddComponent<LateStarter>();
    // One second of frames: the start comes near 0.5 s and the 0.3 s wait ends near 0.8 s, well
    // inside the run.
    for (int i = 0; i < 60; ++i) w.Frame(1.0f / 60.0f);
    ASSERT_TRUE(s->started);
    // The wait may end up to one frame late but not early; 1e-5 absorbs rounding in the float
    // delay and the summed time.
    EXPECT_GE(s->waitedUntil - s->startedAt, 0.3 - 1e-5);
    EXPECT_LT(s->waitedUntil - s->startedAt, 0.3 + 1.0 / 60.0);
    EXPECT_EQ(s->nextFrame, s->startFrame + 1);
}

TEST(Routine, RunsToFirstWaitAtOnceThenByGameTime) {
    World w;
    auto* r = w.CreateObject("o")->AddComponent<Runner>();
    r->StartRoutine(r->Ticks(0.1f, 2));
    EXPECT_EQ(r->log, (std::vector<std::string>{"tick0"}));
    for (int i = 0; i < 5; ++i) w.Frame(0.02f);  // t = 0.1
    EXPECT_EQ(r->log.size(), 2u);
    for (int i = 0; i < 5; ++i) w.Frame(0.02f);
    EXPECT_EQ(r->log.back(), "done");
    EXPECT_EQ(w.routines().Count(), 0u);
}

TEST(Routine, NestedRoutinesRunToTheirEndFirst) {
    World w;
    auto* r = w.CreateObject("o")->AddComponent<Runner>();
    r->StartRoutine(r->Outer());
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    // A single frame ends Inner's wait and carries Outer on to its own wait, so two entries
    // appear.
    w.Frame(0.016f);
    EXPECT_EQ(r->log,
              (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-after-inner"}));
    for (int i = 0; i < 10; ++i) w.Frame(0.016f);
    EXPECT_EQ(r->log.back(), "outer-end");
}

TEST(Routine, TimeScaleZeroFreezesRoutinesAndDelayedCalls) {
    World w;
    auto* r = w.CreateObject("o")->AddComponent<Runner>();
    int calls = 0;
    r->Invoke([&] { ++calls; }, 0.05f);
    r->StartRoutine(r->Ticks(0.05f, 3));
    w.time().timeScale = 0;
    // 0.6 s of unscaled time, far more than either 0.05 s delay, yet nothing may fire.
    for (int i = 0; i < 30; ++i) w.Frame(0.02f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(r->log.size(), 1u);
    w.time().timeScale = 1;
    // 0.08 s of game time passes the first 0.05 s mark but not a second one at 0.1 s, so there is
    // one call and one more tick.
    for (int i = 0; i < 4; ++i) w.Frame(0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r->log.size(), 2u);
}

TEST(Routine, DelayZeroRunsAfterTheCurrentFrameAndRepeatingCallsRepeat) {
    World w;
    auto* r = w.CreateObject("o")->AddComponent<Runner>();
    int once = 0, rep = 0;
    r->Invoke([&] { ++once; }, 0);
    EXPECT_EQ(once, 0);
    w.Frame(0.016f);
    EXPECT_EQ(once, 1);
    r->InvokeRepeating([&] { ++rep; }, 0.1f, 0.1f);
    // Calls fall due at 0.1, 0.2, 0.3, 0.4 and 0.5 s; the fifth lies right on the end of the run,
    // where float rounding decides, so four or five are accepted.
    for (int i = 0; i < 50; ++i) w.Frame(0.01f);  // 0.5 s
    EXPECT_GE(rep, 4);
    EXPECT_LE(rep, 5);
    r->CancelInvoke();
    int before = rep;
    for (int i = 0; i < 50; ++i) w.Frame(0.01f);
    EXPECT_EQ(rep, before);
}

TEST(Routine, DestroyAndDeactivateCancelRoutinesAndDelayedCalls) {
    World w;
    auto* a = w.CreateObject("a");
    auto* ra = a->AddComponent<Runner>();
    auto* b = w.CreateObject("b");
    auto* rb = b->AddComponent<Runner>();
    int calls = 0;
    ra->StartRoutine(ra->Ticks(0.05f, 10));
    ra->Invoke([&] { ++calls; }, 0.05f);
    rb->StartRoutine(rb->Ticks(0.05f, 10));
    rb->Invoke([&] { ++calls; }, 0.05f);
    // Both ways of cancelling run side by side: a is destroyed, b only deactivated. Afterwards
    // only rb's log is read, because ra is freed along with its object.
    w.Destroy(a);
    b->SetActive(false);
    for (int i = 0; i < 30; ++i) w.Frame(0.02f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(rb->log.size(), 1u);
    EXPECT_EQ(w.routines().Count(), 0u);
    // Started on an inactive object: does not run at all.
    rb->StartRoutine(rb->Ticks(0.05f, 1));
    EXPECT_EQ(rb->log.size(), 1u);
}

TEST(Routine, StopOneLeavesOthersAndFixedStepWaitResumesAfterAStep) {
    World w;
    auto* r = w.CreateObject("o")->AddComponent<Runner>();
    auto h1 = r->StartRoutine(r->Ticks(0.02f, 100));
    r->StartRoutine(r->Fixed());
    r->StopRoutine(h1);
    EXPECT_FALSE(w.routines().IsRunning(h1));
    // Half of a 0.02 s physics step, so "tick0" from the stopped routine is still the last entry.
    w.Frame(0.01f);  // no physics step yet
    EXPECT_EQ(r->log.back(), "tick0");
    // The 0.01 s carried over plus 0.015 s makes 0.025 s, enough for one step, which resumes
    // Fixed.
    w.Frame(0.015f);
    EXPECT_EQ(r->log.back(), "after-step");
}
