/*
 * Drives the world flip through whole level sessions and checks that the camera's mirrored view
 * and the physics gravity stay in step. Tests start a level, send FLIP_WORLD to the director or
 * let the blob fall through a gate, then step frames and compare the vertical projection scale
 * with the sign of gravity. During an ordinary flip the view moves first and gravity follows
 * partway through, so many checks depend on how many frames have passed. A revival is the
 * exception: it resets gravity at once and lets the view catch up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "game/blob/CameraController.h"
#include "game/objects/FlipWorld.h"
#include "tests/game/session/SessionTestFixture.h"

namespace {

class WorldFlipSessionTest : public SessionTestFixture {
protected:
    eng::Camera* Cam(GameDirector* gd) { return gd->gameObject().GetComponent<eng::Camera>(); }
    // The vertical scale the camera shows over its own projection.
    float ShownScaleY(GameDirector* gd) {
        // Dividing by the camera's own orthographic projection cancels the zoom, leaving only the
        // flip: 1 is upright, -1 fully mirrored, and values between are a turn in progress.
        eng::Camera* cam = Cam(gd);
        return cam->projectionMatrix().at(1, 1) / cam->Math().OrthoProjection().at(1, 1);
    }
    float Gravity() { return eng::Physics2D::Of(*world).gravity().y; }
};

TEST_F(WorldFlipSessionTest, ASecondGateTurnsTheViewAndThenTheGravityBack) {
    GameDirector* gd = StartLevel("level_1");
    const float g = Gravity();
    ASSERT_LT(g, 0);
    gd->AddGameSessionEvent(GameSessionEvent::FLIP_WORLD);
    Run(0.4);
    ASSERT_FLOAT_EQ(ShownScaleY(gd), -1) << "upside down";
    gd->AddGameSessionEvent(GameSessionEvent::FLIP_WORLD);
    // Two frames are enough for the view to leave -1 but too few for it to reach 0, so gravity
    // must still have its flipped sign here.
    Frame();
    Frame();
    EXPECT_GT(ShownScaleY(gd), -1) << "opening out of the mirror";
    EXPECT_LT(ShownScaleY(gd), 0);
    EXPECT_FLOAT_EQ(Gravity(), -g) << "the gravity waits for the view";
    Run(0.4);
    EXPECT_FALSE(Cam(gd)->hasProjectionOverride()) << "upright again";
    EXPECT_FLOAT_EQ(Gravity(), g);
}

TEST_F(WorldFlipSessionTest, TwoGatesCloserThanTheTurnKeepOneStateAndNeverTurnGravityTwice) {
    // At 60 frames a second these gaps are about 0.02, 0.1 and 0.2 s, all short enough that the
    // second gate arrives before gravity has turned.
    for (int gapFrames : {1, 6, 12}) {
        NewWorld();
        FakeLevelScenes();
        GameDirector* gd = StartLevel("level_1");
        const float g = Gravity();
        gd->AddGameSessionEvent(GameSessionEvent::FLIP_WORLD);
        // Starts at the upright scale and keeps the narrowest squeeze seen before the second gate.
        // From then on the view may only open again, so no later frame may fall below it, apart
        // from rounding.
        float lowest = 1;
        for (int i = 0; i < gapFrames; ++i) {
            Frame();
            lowest = std::min(lowest, ShownScaleY(gd));
        }
        gd->AddGameSessionEvent(GameSessionEvent::FLIP_WORLD);
        for (int i = 0; i < 40; ++i) {
            Frame();
            EXPECT_FLOAT_EQ(Gravity(), g) << gapFrames << " frames apart: the world never turned";
            EXPECT_GE(ShownScaleY(gd), lowest - 1e-5f) << gapFrames << ": no second squeeze";
        }
        EXPECT_FALSE(Cam(gd)->hasProjectionOverride()) << gapFrames;
        EXPECT_FALSE(gd->worldFlip().flipped()) << gapFrames;
    }
}

TEST_F(WorldFlipSessionTest, TheZoomKeepsWorkingUnderTheFlip) {
    GameDirector* gd = StartLevel("level_1");
    eng::Camera* cam = Cam(gd);
    auto* follow = gd->gameObject().GetComponent<CameraController>();
    ASSERT_NE(follow, nullptr);
    Frame();
    const float size = cam->orthographicSize;
    gd->AddGameSessionEvent(GameSessionEvent::FLIP_WORLD);
    Run(0.5);
    ASSERT_FLOAT_EQ(ShownScaleY(gd), -1);
    // The horizontal scale is untouched by the flip and grows as the view narrows: an orthographic
    // size below 0.9 of the old one gives a scale above 1 / 0.9, about 1.11, hence the 1.1 bound
    // below.
    const float widthFlipped = cam->projectionMatrix().at(0, 0);

    follow->nextZoomRatio = 0.65f;  // paint close around the blob
    Run(2.0);
    EXPECT_LT(cam->orthographicSize, size * 0.9f) << "the zoom goes on";
    EXPECT_GT(cam->projectionMatrix().at(0, 0), widthFlipped * 1.1f) << "and the view shows it";
    EXPECT_FLOAT_EQ(ShownScaleY(gd), -1) << "still upside down";
    EXPECT_FLOAT_EQ(cam->projectionMatrix().at(1, 1), -cam->Math().OrthoProjection().at(1, 1));
}

TEST_F(WorldFlipSessionTest, ParticlesFallWithTheBlobsGravityInBothStates) {
    // With a start speed of 0, vertical velocity comes from gravity alone, and the 5 s lifetime
    // outlasts the 0.6 s measured, so no particle expires before the mean is taken.
    auto emitter = [](const std::string& name, float x, float modifier) {
        return eng::Json{{"name", name},
                         {"position", {x, 30}},
                         {"components",
                          {{{"type", "ParticleSystem"},
                            {"simulationSpace", "World"},
                            {"rateOverTime", 60},
                            {"startSpeed", 0},
                            {"startLifetime", 5},
                            {"gravityModifier", modifier},
                            {"shape", "Circle"},
                            {"radius", 0.01}}}}};
    };
    // Paint drops follow the gravity; a rising mote (negative modifier) goes against it.
    struct Case {
        const char* name;
        float modifier;
        float sign;  // of the mean vertical velocity against the blob's gravity direction
    };
    const Case cases[] = {{"drops", 1, 1}, {"motes", -0.5f, -1}};
    GameDirector* gd = StartLevel("level_1", {emitter("drops", 0, 1), emitter("motes", 4, -0.5f)});
    auto meanVy = [&](const char* name) {
        auto* ps = Named<eng::ParticleSystem>(name);
        float sum = 0;
        for (const auto& p : ps->particles()) sum += p.velocity.y;
        // An emitter without particles yields 0, which avoids a division by zero and still fails
        // the 0.5 threshold.
        return ps->particles().empty() ? 0.0f : sum / static_cast<float>(ps->particles().size());
    };
    for (bool flipped : {false, true}) {
        if (flipped) {
            gd->AddGameSessionEvent(GameSessionEvent::FLIP_WORLD);
            Run(0.5);
            ASSERT_GT(Gravity(), 0);
        }
        // Particles born under the previous gravity would carry their old velocities into the
        // mean.
        for (const Case& c : cases) Named<eng::ParticleSystem>(c.name)->Clear();
        Run(0.6);                                         // longer than the old 0.2 s sign check
        const float down = Gravity() < 0 ? -1.0f : 1.0f;  // the blob's "down"
        for (const Case& c : cases) {
            // For upright motes the mean velocity is positive, down is -1 and sign is -1, so the
            // product is positive; flipped, the velocity and down both change sign and it stays
            // positive.
            EXPECT_GT(meanVy(c.name) * down * c.sign, 0.5f) << c.name << (flipped ? " flipped" : " upright");
            EXPECT_FLOAT_EQ(Named<eng::ParticleSystem>(c.name)->gravityModifier, c.modifier)
                << c.name << ": the modifier stays as authored";
        }
    }
}

TEST_F(WorldFlipSessionTest, ARevivalInAFlippedWorldStartsUprightWithItsGatesArmed) {
    // The blob falls from its start through a gate just below it.
    GameDirector* gd = StartLevel("level_1", {At("StartPosition", 0, 0), At("flip_gate", 0, -2, "gate")});
    // Fetched while the gate is still active; the same pointer is read again after the gate has
    // switched itself off and after the revival.
    FlipWorld* gate = Named<FlipWorld>("gate");
    ASSERT_NE(gate, nullptr);
    Run(1.5);
    ASSERT_TRUE(gate->finished);
    ASSERT_FALSE(gate->gameObject().activeSelf());
    ASSERT_GT(Gravity(), 0);
    ASSERT_FLOAT_EQ(ShownScaleY(gd), -1);

    // The revival a paid continue runs (the event itself only counts while an offer is open).
    gd->continueGame();
    EXPECT_LT(Gravity(), 0) << "at once: the revived blob must not drift off from its start";
    EXPECT_FALSE(gd->worldFlip().flipped());
    EXPECT_FALSE(gate->finished);
    EXPECT_TRUE(gate->gameObject().activeSelf()) << "the gates wait again";
    // Gravity was checked before any frame ran, whereas the view needs frames to move; after two
    // it has left -1 without yet crossing 0.
    Frame();
    Frame();
    EXPECT_GT(ShownScaleY(gd), -1) << "the view turns back from where it was";
    EXPECT_LT(ShownScaleY(gd), 0);
}

}  // namespace
