/*
 * Loads the same scene into fresh worlds and steps them frame by frame, to check that a seeded run
 * repeats exactly and that the ball gets past the gate. The repeat check compares hashes of the
 * final state. Log echo is off while the frames run.
 */
#include <gtest/gtest.h>

#include "app/samples/SampleProbe.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/debug/StateHash.h"
#include "engine/physics/Rigidbody2D.h"

namespace {
uint64_t RunSample(int steps, float nudge = 0) {
    eng::Log::SetEcho(false);
    // Seeding comes before the load, so random draws made during loading repeat between runs too.
    eng::Rand().Seed(42);
    eng::World w;
    EXPECT_TRUE(eng::SceneLoader::Load(w, "sample"));
    if (nudge != 0) {
        auto* ball = w.Find("Ball");
        ball->transform().SetPosition(ball->transform().position() + eng::Vec3(nudge, 0, 0));
    }
    // 1/50 s frames: one physics step per frame.
    for (int i = 0; i < steps; ++i) w.Frame(0.02f);
    EXPECT_EQ(w.time().stepCount, static_cast<uint64_t>(steps));
    eng::Log::SetEcho(true);
    return eng::StateHash(w);
}
}  // namespace

TEST(SampleScene, SameSeedGivesTheSameStateAfter600Steps) {
    uint64_t a = RunSample(600);
    uint64_t b = RunSample(600);
    EXPECT_EQ(a, b);
    // The hash sees a difference of a millimetre at the start.
    EXPECT_NE(a, RunSample(600, 0.001f));
}

TEST(SampleScene, BallRollsThroughTheGateAndBounces) {
    eng::Log::SetEcho(false);
    eng::World w;
    ASSERT_TRUE(eng::SceneLoader::Load(w, "sample"));
    auto* probe = w.FindObjectOfType<SampleProbe>();
    ASSERT_NE(probe, nullptr);
    // 300 frames of 1/60 s make 5 s of play.
    for (int i = 0; i < 300; ++i) w.Frame(1 / 60.0f);
    eng::Log::SetEcho(true);
    EXPECT_EQ(probe->gates(), 1);
    EXPECT_GE(probe->bounces(), 2);
    EXPECT_GT(probe->transform().position().x, 3.0f);  // past the gate
}
