/*
 * Checks the blob's physical behaviour: steering, speed and spin limits, the pull of nearby walls,
 * paint from contacts, drills and sleep. Many tests call the blob's methods directly, often with
 * hand-made collisions, and read the rigid body straight after; the others let the world simulate
 * frames. Steering carries its direction, ramp time and last-step flag from one Move() to the
 * next, so tests set or reset these before measuring a single step.
 */
#include "game/blob/Bubl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Collision2D.h"
#include "tests/game/blob/BlobTestSupport.h"

using namespace eng;
using namespace blob_test;

namespace {

// Move() called outside a frame advances the ramp by this much, so the expected ramp times and
// increments are built from it.
constexpr float kStep = 0.02f;

struct BublBody : ::testing::Test {
    World w;
    Calls calls;
    Bubl* b = nullptr;
    Rigidbody2D* rb = nullptr;
    void SetUp() override {
        LinkAll(w, calls);
        b = MakeBlob(w, {0, 0});
        rb = b->gameObject().GetComponent<Rigidbody2D>();
    }
};

TEST_F(BublBody, SteeringIsIgnoredUntilTheFirstCollision) {
    // Velocity, spin and drag all get values that steering would change, so a Move() that acted
    // too early would show up in at least one of them.
    rb->SetVelocity({1, 2});
    rb->SetAngularVelocity(7);
    rb->SetAngularDrag(3);
    b->Move(true);
    EXPECT_EQ(rb->velocity(), Vec2(1, 2));
    EXPECT_FLOAT_EQ(rb->angularVelocity(), 7);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 3);
    EXPECT_FALSE(b->moved_in_last_iteration);

    // The tag is not "Block", which shows that steering is unlocked by a hit on any body, not just
    // by a paintable or sticky one.
    Object* ground = Wall(w, {0, -3}, {4, 1}, "Untagged");
    b->OnCollisionEnter2D(HitFrom(*ground, {0, 1}));
    EXPECT_TRUE(b->allowMove);
    // The last direction starts as left, so this step counts as continuing, not as a turn. That is
    // why the drag falls to 0 here instead of being set to 12.
    b->Move(false);
    EXPECT_LT(rb->velocity().x, 1);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 0);
}

TEST_F(BublBody, RampRestartsOnEveryChangeOfDirection) {
    b->allowMove = true;
    // The first step to the right is a change (the last direction starts as left).
    b->Move(true);
    EXPECT_FLOAT_EQ(b->dt_cur_move_x, kStep);
    EXPECT_FALSE(b->moved_in_last_iteration);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 12);
    // Linear ramp: f = T / 6.
    EXPECT_NEAR(b->delta_move_x, (kStep / 6) * kStep * Bubl::speed_move_x, 1e-7f);
    b->Move(true);
    EXPECT_TRUE(b->moved_in_last_iteration);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 0);
    EXPECT_FLOAT_EQ(b->dt_cur_move_x, 2 * kStep);
    // The ramp time enters twice, once in the factor T / 6 and once as T itself, so doubling it
    // from 0.02 to 0.04 makes the increment four times as large.
    EXPECT_NEAR(b->delta_move_x, (2 * kStep / 6) * 2 * kStep * Bubl::speed_move_x, 1e-7f);

    b->Move(false);
    EXPECT_FLOAT_EQ(b->dt_cur_move_x, kStep);
    EXPECT_FALSE(b->moved_in_last_iteration);
    EXPECT_LT(b->delta_move_x, 0);
}

TEST_F(BublBody, AfterSixSecondsTheRampIsFullAndTheSpeedCapHolds) {
    b->allowMove = true;
    b->Move(false);
    // Jumps past the end of the ramp. The next step brings T to 6.52, where T / 6 would be 1.09,
    // but the curve stays at 1, so the increment is 6.52 times the speed constant.
    b->dt_cur_move_x = 6.5f;
    rb->SetVelocity({0, 3});
    b->Move(false);
    EXPECT_NEAR(b->delta_move_x, -(6.5f + kStep) * Bubl::speed_move_x, 1e-4f);
    // The increment is far beyond the cap: cut to 6, the vertical speed untouched.
    EXPECT_FLOAT_EQ(rb->velocity().x, -6);
    EXPECT_FLOAT_EQ(rb->velocity().y, 3);
}

// The cap follows the sign of the velocity, not of the steering: a blob thrown right at 8 and
// steered left still leaves the step at +6. A speed of 2 is under the cap and only gains the small
// increment.
TEST_F(BublBody, SteeringCutsASidewaysThrowToSixWhicheverWay) {
    b->allowMove = true;
    struct Case {
        float vx;
        bool toRight;
        float expected;
    };
    for (Case c :
         {Case{8, true, 6}, Case{8, false, 6}, Case{-8, true, -6}, Case{-8, false, -6}, Case{2, true, 2}}) {
        // Clears the ramp time left by the previous case, so each case adds exactly one first-step
        // increment. Setting the last direction to the case's own keeps the call from counting as
        // a turn.
        b->DontMove();
        b->tmp_toRight = c.toRight;
        rb->SetVelocity({c.vx, 0});
        b->Move(c.toRight);
        const float add = (kStep / 6) * kStep * Bubl::speed_move_x * (c.toRight ? 1 : -1);
        EXPECT_NEAR(rb->velocity().x, std::fabs(c.vx + add) > 6 ? c.expected : c.vx + add, 1e-6f)
            << c.vx << (c.toRight ? " right" : " left");
    }
}

// With gravity down or zero, steering right asks for a spin of -100, which is clockwise, and left
// for +100; gravity up swaps the signs. A spin already faster in the wanted sense is kept (-150
// stays), while a slower or opposite one is replaced (-50 and 150 both become -100).
TEST_F(BublBody, SpinFollowsTheSteeringAndTheGravity) {
    b->allowMove = true;
    struct Case {
        float gravityY, spin;
        bool toRight;
        float expected;
    };
    for (Case c : {Case{-9.8f, 0, true, -100}, Case{-9.8f, 0, false, 100}, Case{0, 0, true, -100},
                   Case{9.8f, 0, true, 100}, Case{9.8f, 0, false, -100}, Case{-9.8f, -150, true, -150},
                   Case{-9.8f, -50, true, -100}, Case{-9.8f, 150, true, -100}, Case{9.8f, 150, true, 150}}) {
        Physics2D::Of(w).SetGravity({0, c.gravityY});
        rb->SetAngularVelocity(c.spin);
        b->tmp_toRight = c.toRight;
        b->Move(c.toRight);
        EXPECT_FLOAT_EQ(rb->angularVelocity(), c.expected) << "g " << c.gravityY << " spin " << c.spin;
    }
}

TEST_F(BublBody, DontMoveEndsSteering) {
    b->allowMove = true;
    // Two steps in the same direction set the last-step flag and drop the drag to 0, so the checks
    // below see both of them change back.
    b->Move(true);
    b->Move(true);
    b->DontMove();
    EXPECT_FALSE(b->moved_in_last_iteration);
    EXPECT_EQ(b->delta_move_x, 0);
    EXPECT_EQ(b->dt_cur_move_x, 0);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 12);
}

TEST_F(BublBody, SpeedLimitClipsOnlyAboveTheLimit) {
    rb->SetVelocity({12, 9});
    b->correctVelocity();
    EXPECT_EQ(rb->velocity(), Vec2(12, 9));  // the code default never acts
    // The speed is 15, from 12 and 9, so a limit of 12 scales both parts by 0.8 to 9.6 and 7.2.
    // The direction of flight is kept.
    b->maxLinearSpeed = 12;
    b->correctVelocity();
    EXPECT_NEAR(rb->velocity().x, 9.6f, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, 7.2f, 1e-5f);
}

TEST_F(BublBody, VelocityOperations) {
    // The direction is not normalised: (0, 2) with a factor of 3 gives a speed of 6, not 3.
    b->Jump({0, 2}, 3);
    EXPECT_EQ(rb->velocity(), Vec2(0, 6));
    // Positive angles turn counter-clockwise, so straight up becomes straight left.
    b->RotateVelocity(90);
    EXPECT_NEAR(rb->velocity().x, -6, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-5f);
    rb->SetVelocity({1, 4});
    // Only the horizontal speed is replaced. The target's height of 100 plays no part and the
    // vertical 4 stays.
    b->MoveTo({2, 100});
    EXPECT_EQ(rb->velocity(), Vec2(6, 4));
}

// Wall pull: a round block (exact distances) to the right at a chosen gap, the blob flying up.
struct WallPull : BublBody {
    // Returns the sideways speed after one UpdateGlue(). The flight starts with none, so whatever
    // comes back is the pull. For a gap of 0.5 radii the pillar's centre is at 0.5 + 0.25 + 1 =
    // 1.75 and its surface at 0.75, straight to the right of the blob.
    float Pull(float gapInRadii, bool steering = false) {
        const float r = 0.5f;
        rb->SetVelocity({0, 0});
        rb->SetPosition({0, 0});
        Object* wall = w.CreateObject("pillar");
        wall->SetTag("Block");
        wall->transform().SetPosition(Vec2{r + gapInRadii * r + 1.0f, 0});
        wall->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
        wall->AddComponent<CircleCollider2D>()->SetRadius(1.0f);
        w.Frame(kStep);  // colliders built, no contacts (no gravity, no motion)
        b->moved_in_last_iteration = steering;
        // Set only after the frame, which would otherwise carry the blob 0.1 upwards and change
        // the gap being tested.
        rb->SetVelocity({0, 5});
        b->UpdateGlue();
        // Removed at once, so that the next call measures its own pillar alone.
        w.DestroyImmediate(wall);
        return rb->velocity().x;
    }
};

TEST_F(WallPull, PullsOnlyBetweenTheThresholdAndTheQueryRange) {
    // Surface distances from the blob's centre are 0.55 here, 0.75 for a gap of 0.5 and 1.25 for
    // 1.5. The query circle reaches 1.0, so the last is out of range, while the first is in range
    // but under the threshold.
    EXPECT_EQ(Pull(0.1f), 0);  // touching or nearly: no pull
    EXPECT_EQ(Pull(0.5f, /*steering=*/true), 0);
    EXPECT_EQ(Pull(1.5f), 0);  // outside the 2r circle
    const float pulled = Pull(0.5f);
    // Strength curve_glue(1 - 0.5 r / 2 r) = 0.75 with a linear curve.
    const Vec2 expected = Bubl::Glue({0, 5}, {1, 0}, 0.75f, kStep);
    EXPECT_NEAR(pulled, expected.x, 1e-4f);
    EXPECT_NEAR(rb->velocity().Length(), 5, 1e-4f);
}

TEST_F(WallPull, OnlyBlocksPull) {
    Object* wall = Wall(w, {1.5f, 0}, {1, 4}, "Untagged");
    w.Frame(kStep);
    rb->SetVelocity({0, 5});
    b->UpdateGlue();
    EXPECT_EQ(rb->velocity(), Vec2(0, 5));
    (void)wall;
}

TEST(BublGlue, TurnsTheDirectionAndKeepsTheSpeed) {
    // A blob at rest has no direction to turn, so the result is zero rather than a division by a
    // zero length.
    EXPECT_EQ(Bubl::Glue({0, 0}, {1, 0}, 1, 0.02f), Vec2(0, 0));
    // Strength 1 over 0.02 s gives a blend of 0.016 between the unit direction (0, 1) and the
    // normal (1, 0). The result (0.016, 0.984) is then scaled back to the speed of 10.
    Vec2 v = Bubl::Glue({0, 10}, {1, 0}, 1, 0.02f);
    EXPECT_NEAR(v.Length(), 10, 1e-4f);
    EXPECT_NEAR(v.x / v.y, 0.016f / 0.984f, 1e-4f);  // u + (n - u) * 0.016
    // t is clamped to 1: the velocity turns fully.
    v = Bubl::Glue({0, 10}, {1, 0}, 1000, 0.02f);
    EXPECT_NEAR(v.x, 10, 1e-4f);
}

// Paint from hits.
TEST_F(BublBody, BlockHitsPaintWithTheGeneratorAllowedOnlyAfterAQuietSpell) {
    Object* block = Wall(w, {0, -2}, {4, 1});
    auto* marker = block->AddComponent<PaintBlock>();
    struct Case {
        float since;
        bool allow;
    };
    // The limit itself is excluded: after exactly 0.3 s a generator is still refused. The time is
    // set again for each case because the painting hit resets it to 0.
    for (Case c : {Case{0.2f, false}, Case{0.3f, false}, Case{0.4f, true}}) {
        calls.splashes.clear();
        b->dtFromLastCollision = c.since;
        b->OnCollisionEnter2D(HitFrom(*block, {0, 4}));
        ASSERT_EQ(calls.splashes.size(), 1u);
        EXPECT_EQ(calls.splashes[0].allowGenerator, c.allow) << c.since;
        EXPECT_EQ(calls.splashes[0].block, marker);
        // The splash takes the collision's relative velocity as it is, without normalising, and
        // sits at the blob's centre, not at the contact point.
        EXPECT_EQ(calls.splashes[0].normal, Vec2(0, 4));
        EXPECT_EQ(calls.splashes[0].pos, b->transform().position().xy());
        EXPECT_EQ(b->dtFromLastCollision, 0);
    }
}

TEST_F(BublBody, HitsWithoutABlockOrABodyOnlyCount) {
    Object* plain = Wall(w, {0, -2}, {4, 1}, "Untagged");
    b->dtFromLastCollision = 1;
    b->OnCollisionEnter2D(HitFrom(*plain, {0, 4}));
    Collision2D bodiless;  // a collider without a body
    b->OnCollisionEnter2D(bodiless);
    EXPECT_TRUE(calls.splashes.empty());
    EXPECT_EQ(b->cntCollisionsCurrentFrame, 2);
    // Both hits are counted for the frame, but only a painting hit restarts the time, so it keeps
    // its 1. No colour is drawn for them either.
    EXPECT_EQ(b->dtFromLastCollision, 1);
    EXPECT_EQ(calls.colorsDrawn(), 0);
}

TEST_F(BublBody, TimeSinceThePaintHitGrowsOnlyInCollisionFreeFrames) {
    b->dtFromLastCollision = 0;
    w.Frame(0.05f);
    EXPECT_NEAR(b->dtFromLastCollision, 0.05f, 1e-6f);
    // Marks the coming frame as one with a collision. The mark lasts for that frame alone, so the
    // one after it adds its 0.05 s again.
    b->OnCollisionStay2D(Collision2D{});
    w.Frame(0.05f);  // the frame that saw a collision does not count
    EXPECT_NEAR(b->dtFromLastCollision, 0.05f, 1e-6f);
    w.Frame(0.05f);
    EXPECT_NEAR(b->dtFromLastCollision, 0.1f, 1e-6f);
    EXPECT_FALSE(b->AllowCreateSplashGenerator());
    b->dtFromLastCollision = 0.31f;
    EXPECT_TRUE(b->AllowCreateSplashGenerator());
    // Creating a generator also restarts the quiet time, so another must wait for a new spell of
    // more than 0.3 s.
    b->DoneNewGenerator();
    EXPECT_EQ(b->dtFromLastCollision, 0);
}

TEST_F(BublBody, DrillPaintsOnceMoreThenKills) {
    Object* drill = Wall(w, {0, -2}, {4, 1}, "Drill");
    drill->AddComponent<PaintBlock>();
    b->OnCollisionEnter2D(HitFrom(*drill, {0, 20}));
    // The first splash is the ordinary block hit, the second the drill's own with its fixed
    // normal. The death's circle adds none: its lowest point is at y = -1.1, and the drill's top
    // is at -1.5.
    ASSERT_EQ(calls.splashes.size(), 2u);
    EXPECT_EQ(calls.splashes[1].normal, Vec2(10, 0));
    EXPECT_FALSE(calls.splashes[1].allowGenerator);
    EXPECT_NE(calls.splashes[0].color, calls.splashes[1].color);  // a fresh colour for the second
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_EQ(calls.events, std::vector<std::string>{"die"});
    EXPECT_EQ(calls.Played("bubl_deal"), 1);
    EXPECT_TRUE(b->enable_hit_diform);  // no deformation from the deadly hit

    // An unpaintable drill kills without paint.
    World w2;
    Calls calls2;
    LinkAll(w2, calls2);
    Bubl* b2 = MakeBlob(w2, {0, 0});
    Object* bare = Wall(w2, {0, -2}, {4, 1}, "Drill");
    b2->OnCollisionEnter2D(HitFrom(*bare, {0, 20}));
    EXPECT_TRUE(calls2.splashes.empty());
    EXPECT_EQ(calls2.events, std::vector<std::string>{"die"});
    // Sound goes through the application-wide sounds director: the first world's.
    EXPECT_EQ(SoundsDirector::Instance(), calls.sounds);
    EXPECT_EQ(calls.Played("bubl_deal"), 2);
}

TEST(BublSleep, ASleepingBlobFreezesAndWakesAtItsFirstHit) {
    World w;
    Calls calls;
    LinkAll(w, calls);
    Bubl* b = MakeBlob(w, {0, 0});
    auto* rb = b->gameObject().GetComponent<Rigidbody2D>();
    Physics2D::Of(w).SetGravity({0, -10});
    b->SetState(StateBubl::SLEEP);
    for (int i = 0; i < 10; ++i) w.Frame(kStep);
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Static);
    EXPECT_EQ(b->transform().position().xy(), Vec2(0, 0));

    // Something falls onto it.
    Object* rock = w.CreateObject("rock");
    rock->transform().SetPosition(Vec2{0, 2});
    rock->AddComponent<Rigidbody2D>();
    rock->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    // The rock falls 1.2 before it touches, which takes about 0.49 s or 25 frames. The limit of 60
    // lets the test fail instead of looping forever if the blob never wakes.
    for (int i = 0; i < 60 && b->stateBubl == StateBubl::SLEEP; ++i) w.Frame(kStep);
    EXPECT_EQ(b->stateBubl, StateBubl::LIVE);
    // The state changes with the hit, but the body type is read one frame later, so the switch to
    // a moving body may follow in the next update.
    w.Frame(kStep);
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Dynamic);
}

TEST(BublContact, RestingOnABlockPaintsBelowEveryFifthOfASecond) {
    World w;
    Calls calls;
    LinkAll(w, calls);
    MakeBlob(w, {0, 0});
    // Under the blob, within 1.2 r of its centre.
    Object* floor = Wall(w, {0, -0.55f - 0.5f}, {4, 1});
    floor->AddComponent<PaintBlock>();
    calls.splashes.clear();
    for (int i = 0; i < 25; ++i) w.Frame(kStep);  // 0.5 s
    // With one splash every 0.2 s, half a second holds two or three, depending on where the timer
    // stands at the start.
    ASSERT_GE(calls.splashes.size(), 2u);
    EXPECT_LE(calls.splashes.size(), 3u);
    for (const Splash& s : calls.splashes) {
        EXPECT_NEAR(s.normal.x, 0, 1e-6f);
        EXPECT_NEAR(s.normal.y, -0.5f * 1.2f * 1.3f, 1e-5f);
        EXPECT_FALSE(s.allowGenerator);
    }
}

}  // namespace

namespace {

// The same deadly hit delivered by the simulation: the blob dies inside its own collision callback.
TEST(BublDrill, FallingOntoADrillKillsOnceAndLeavesTheWorldSound) {
    World w;
    Calls calls;
    LinkAll(w, calls);
    Bubl* b = MakeBlob(w, {0, 2});
    Physics2D::Of(w).SetGravity({0, -10});
    Wall(w, {0, -1}, {4, 1}, "Drill")->AddComponent<PaintBlock>();
    // The blob falls 2 before touching the drill, about 0.63 s. The rest of the 2.4 s shows that
    // lying dead on it brings no second death, sound or paint.
    for (int i = 0; i < 120; ++i) w.Frame(0.02f);
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_EQ(calls.events, std::vector<std::string>{"die"});
    EXPECT_EQ(calls.Played("bubl_deal"), 1);
    // The hit, the drill's own splash, then the death's circle points that lie inside the drill (below).
    ASSERT_EQ(calls.splashes.size(), 5u);
    EXPECT_GT(calls.splashes[0].normal.y, 3);  // the impact: the drill's velocity minus the falling blob's
    EXPECT_EQ(calls.splashes[1].normal, Vec2(10, 0));
    // The centre is near y = 0 at the hit, so the points at 225, 270 and 315 degrees lie at about
    // -0.78, -1.1 and -0.78, inside the drill's span of -1.5 to -0.5. The other points are above
    // it.
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_EQ(calls.splashes[i].normal, Vec2(0.5f, 0.5f));
        EXPECT_LT(calls.splashes[i].pos.y, b->transform().position().y - 0.5f);
    }
}

}  // namespace
