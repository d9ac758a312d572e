/*
 * Drops, throws and collides simple shapes in a fresh world, then checks which contact callbacks
 * reached each side and what data they carried. Recorder components write into call logs owned by
 * the test, so the results can still be read after an object is destroyed. The usual path is to
 * build the scene, run a number of frames, compare the logs, then disturb the contact and compare
 * again. The fixture covers a ball falling on static ground; the free-standing tests build
 * triggers, moving pairs and child colliders themselves.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace eng;
using namespace physics_test;

namespace {

// The ground's top is at y = 0.5 and the ball's radius is 0.5, so the ball falls 2 units from y =
// 3 and rests at y = 1. The logs are declared here because the recorders keep plain pointers to
// them.
struct BallOnGround : ::testing::Test {
    World w;
    Calls ballLog, groundLog;
    Object* ground = nullptr;
    Object* ball = nullptr;
    Recorder* ballRec = nullptr;
    void SetUp() override {
        ground = Box(w, {0, 0}, {10, 1});
        ground->AddComponent<Recorder>(&groundLog);
        ball = Ball(w, {0, 3});
        ballRec = ball->AddComponent<Recorder>(&ballLog);
    }
};

TEST_F(BallOnGround, EntersOnceThenStaysEveryStepThenExits) {
    Frames(w, 120);
    EXPECT_EQ(ballLog.enter, 1);
    EXPECT_EQ(groundLog.enter, 1);
    // Two seconds leave plenty of resting time after the fall, so a loose lower bound is enough;
    // the exact count per step is checked further down.
    EXPECT_GT(ballLog.stay, 30);
    EXPECT_EQ(ballLog.stay, groundLog.stay);
    EXPECT_EQ(ballLog.exit, 0);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.03f);

    // One stay per step while resting.
    uint64_t steps = w.time().stepCount;
    int stays = ballLog.stay;
    Frames(w, 30);
    // Compared with the world's step counter rather than the 30 frames, so the check does not
    // assume that one frame is exactly one physics step.
    EXPECT_EQ(ballLog.stay - stays, static_cast<int>(w.time().stepCount - steps));

    // Throws the ball clear of the ground. Half a second later it is still in the air, which is
    // why the enter count must remain 1.
    ball->GetComponent<Rigidbody2D>()->SetVelocity({0, 12});
    Frames(w, 30);
    EXPECT_EQ(ballLog.exit, 1);
    EXPECT_EQ(groundLog.exit, 1);
    // An exit reports a pair that no longer touches, so it carries no contact points.
    EXPECT_EQ(ballLog.exits.back().contactCount, 0);
    EXPECT_EQ(ballLog.enter, 1);
}

TEST_F(BallOnGround, EnterSeesTheOtherSideWithNormalsTowardsTheReceiver) {
    Frames(w, 120);
    ASSERT_EQ(ballLog.enters.size(), 1u);
    const Collision2D& c = ballLog.enters[0];
    // The plain fields describe the other side and the "other" fields describe the receiver. For
    // the ball, `collider` is the ground's and `otherCollider` its own; `rigidbody` is null
    // because Box adds no body.
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.collider, ground->GetComponent<Collider2D>());
    EXPECT_EQ(c.otherCollider, ball->GetComponent<Collider2D>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.otherRigidbody, ball->GetComponent<Rigidbody2D>());
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-4f);  // from the ground up to the ball
    EXPECT_NEAR(c.contacts[0].point.y, 0.5f, 0.05f);
    // Static ground minus a falling ball: upwards, at the impact speed (about sqrt(2 g h)).
    EXPECT_GT(c.relativeVelocity.y, 5.0f);

    // The ground's copy of the same contact is mirrored: the normal and the relative velocity both
    // change sign.
    const Collision2D& g = groundLog.enters[0];
    EXPECT_EQ(g.gameObject, ball);
    EXPECT_NEAR(g.contacts[0].normal.y, -1.0f, 1e-4f);
    EXPECT_NEAR(g.relativeVelocity.y, -c.relativeVelocity.y, 1e-5f);
}

TEST_F(BallOnGround, DestroyedMidContactGetsNoCallbackAndTheGroundHearsTheExit) {
    Frames(w, 120);
    ASSERT_EQ(ballLog.enter, 1);
    // A copy by value, so counts from before the destroy can be compared with the live log
    // afterwards.
    Calls before = ballLog;
    // Fetched while the ball is alive. After the destroy the pointer is compared as an address and
    // must not be dereferenced.
    Collider2D* ballCollider = ball->GetComponent<Collider2D>();
    w.Destroy(ball);  // still simulated until the frame ends, but never called again
    Frames(w, 10);
    EXPECT_EQ(ballLog.stay, before.stay);
    EXPECT_EQ(ballLog.exit, 0);
    EXPECT_EQ(ballLog.callsWhileDestroyed, 0);
    EXPECT_EQ(groundLog.exit, 1);
    EXPECT_EQ(groundLog.exits.back().collider, ballCollider);  // it still existed when the exit was sent
    EXPECT_EQ(w.GetSystem<Physics2D>()->contactPairCount(), 0);
}

TEST_F(BallOnGround, DestroyingItselfOnEnterStopsAllFurtherCalls) {
    ballRec->destroyOnEnter = true;
    Frames(w, 120);
    EXPECT_EQ(ballLog.enter, 1);
    EXPECT_EQ(ballLog.stay, 0);
    EXPECT_EQ(ballLog.exit, 0);
    EXPECT_EQ(ballLog.callsWhileDestroyed, 0);
    EXPECT_EQ(groundLog.enter, 1);
    // The ground still gets a matched enter and exit, although the ball was destroyed from inside
    // its own enter callback.
    EXPECT_EQ(groundLog.exit, 1);
    EXPECT_EQ(w.Find("ball"), nullptr);
}

TEST_F(BallOnGround, DeactivatingEndsTheContactAndFreezesTheBody) {
    Frames(w, 120);
    ball->SetActive(false);
    Frames(w, 30);
    EXPECT_EQ(groundLog.exit, 1);
    EXPECT_EQ(ballLog.exit, 0);  // an inactive object hears nothing
    // Deactivated: no contacts, and no falling through the ground either.
    ball->transform().SetPosition(Vec2{0, 3});
    Frames(w, 30);
    // The ball was moved to y = 3 while inactive; the tiny tolerance shows that gravity did not
    // act on it for the half second.
    EXPECT_NEAR(ball->transform().position().y, 3.0f, 1e-5f);
    ball->SetActive(true);
    Frames(w, 90);
    // Reactivated at y = 3, the ball falls again and makes a second contact, counted as a new
    // enter on both sides.
    EXPECT_EQ(groundLog.enter, 2);
    EXPECT_EQ(ballLog.enter, 2);
}

TEST_F(BallOnGround, DisabledColliderTakesNoContacts) {
    ground->GetComponent<Collider2D>()->SetEnabled(false);
    Frames(w, 60);
    EXPECT_EQ(ballLog.enter, 0);
    EXPECT_LT(ball->transform().position().y, 0.0f);  // fell through
}

TEST(ContactCallbacks, BallPassingThroughATriggerEntersAndExitsOnce) {
    World w;
    Physics2D::Of(w).SetGravity({0, 0});
    Calls zoneLog, ballLog;
    // The zone spans x from -0.5 to 0.5, so a ball of radius 0.25 overlaps it while its centre is
    // between -0.75 and 0.75. At speed 5 from x = -3 it is near -0.5 after 30 frames and near 4.5
    // after 90.
    Object* zone = Box(w, {0, 0}, {1, 4});
    zone->GetComponent<Collider2D>()->SetIsTrigger(true);
    zone->AddComponent<Recorder>(&zoneLog);
    Object* ball = Ball(w, {-3, 0}, 0.25f);
    ball->AddComponent<Recorder>(&ballLog);
    ball->GetComponent<Rigidbody2D>()->SetVelocity({5, 0});
    Frames(w, 30);  // half a second: inside
    EXPECT_EQ(zoneLog.triggerEnter, 1);
    EXPECT_EQ(ballLog.triggerEnter, 1);
    EXPECT_EQ(zoneLog.triggerExit, 0);
    Frames(w, 60);
    EXPECT_GT(ball->transform().position().x, 2.0f);
    for (const Calls* l : {&zoneLog, &ballLog}) {
        EXPECT_EQ(l->triggerEnter, 1);
        EXPECT_EQ(l->triggerExit, 1);
        EXPECT_EQ(l->enter + l->stay + l->exit, 0);  // a trigger never collides
    }
    // The trigger must not slow the ball, so it keeps its starting speed.
    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().x, 5.0f, 1e-4f);
}

TEST(ContactCallbacks, HeadOnRelativeVelocityIsTheOtherMinusOurs) {
    World w;
    Physics2D::Of(w).SetGravity({0, 0});
    Calls left, right;
    // The balls have radius 0.5, so the gap between them is 1. They close at 10 units per second
    // and meet after about 0.1 s, well within the 20 frames.
    Object* a = Ball(w, {-1, 0});
    Object* b = Ball(w, {1, 0});
    a->AddComponent<Recorder>(&left);
    b->AddComponent<Recorder>(&right);
    a->GetComponent<Rigidbody2D>()->SetVelocity({5, 0});
    b->GetComponent<Rigidbody2D>()->SetVelocity({-5, 0});
    Frames(w, 20);
    ASSERT_EQ(left.enter, 1);
    ASSERT_EQ(right.enter, 1);
    Vec2 rl = left.enters[0].relativeVelocity, rr = right.enters[0].relativeVelocity;
    EXPECT_NEAR(rl.Length(), 10.0f, 1e-3f);
    // Other minus ours for the left ball: -5 - 5 = -10. The right ball gets 5 - (-5) = 10.
    EXPECT_NEAR(rl.x, -10.0f, 1e-3f);  // the right ball comes at the left one: points back at it
    EXPECT_NEAR(rr.x, 10.0f, 1e-3f);
    EXPECT_NEAR(left.enters[0].contacts[0].normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(right.enters[0].contacts[0].normal.x, 1.0f, 1e-4f);
}

TEST(ContactCallbacks, ChildColliderReportsToItsObjectAndTheBodyObject) {
    World w;
    Calls parentLog, childLog;
    Box(w, {0, 0}, {10, 1});
    Object* parent = w.CreateObject("parent");
    parent->transform().SetPosition(Vec2{0, 3});
    // The body sits on the parent, which has no collider of its own; the collider on the child
    // attaches to it.
    auto* rb = parent->AddComponent<Rigidbody2D>();
    parent->AddComponent<Recorder>(&parentLog);
    Object* child = w.CreateObject("foot", parent);
    child->transform().SetLocalPosition(Vec2{0, -1});
    auto* foot = child->AddComponent<CircleCollider2D>();
    child->AddComponent<Recorder>(&childLog);
    EXPECT_EQ(foot->attachedRigidbody(), rb);
    ASSERT_EQ(rb->attachedColliders().size(), 1u);
    Frames(w, 120);
    EXPECT_EQ(parentLog.enter, 1);
    EXPECT_EQ(childLog.enter, 1);
    // The foot rests on the ground, the parent one unit above it.
    EXPECT_NEAR(parent->transform().position().y, 2.0f, 0.03f);
    EXPECT_NEAR(child->transform().position().y, 1.0f, 0.03f);
}

// Objects with no one taking contacts are passed over; one that gains a taker mid-contact hears from then on.
TEST(ContactCallbacks, ATakerAddedMidContactHearsTheRestOfIt) {
    World w;
    Calls groundLog, ballLog;
    Object* ground = Box(w, {0, 0}, {10, 1});
    Object* ball = Ball(w, {0, 1.5f});
    ground->AddComponent<Recorder>(&groundLog);
    Frames(w, 60);
    ASSERT_EQ(groundLog.enter, 1);
    // Without a recorder the ball has no component that takes collisions. Adding one below must
    // change this answer during a live contact.
    EXPECT_FALSE(ball->MayTake(kCbCollision));
    ball->AddComponent<Recorder>(&ballLog);
    EXPECT_TRUE(ball->MayTake(kCbCollision));
    // Baseline for the ground, so that both sides are compared over the same 30 frames.
    const int groundStays = groundLog.stay;
    Frames(w, 30);
    EXPECT_EQ(ballLog.enter, 0);  // it met the ground before it listened
    EXPECT_GT(ballLog.stay, 0);
    EXPECT_EQ(ballLog.stay, groundLog.stay - groundStays);
    ball->GetComponent<Rigidbody2D>()->SetVelocity({0, 12});
    Frames(w, 30);
    // The exit arrives even though this recorder never saw the matching enter.
    EXPECT_EQ(ballLog.exit, 1);
    EXPECT_EQ(groundLog.exit, 1);
}

}  // namespace
