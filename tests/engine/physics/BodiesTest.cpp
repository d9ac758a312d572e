/*
 * Runs the physics components against a real World stepped by Frames, and checks poses,
 * velocities, masses and queries against values worked out by hand. Each engine test builds its
 * own World, so no state passes between tests. Frames last 1/60 s while physics steps last 0.02 s,
 * so a frame may run no step, and many tolerances come from that mismatch. Changes made through
 * transforms or parenting are given a frame or two to reach Box2D before they are checked. The
 * convex decomposition test needs no World and works on plain point lists.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/ConvexDecomposition.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace eng;
using namespace physics_test;

namespace {

// Moves its kinematic body along +x at a steady speed from FixedUpdate.
class Pusher : public Component {
public:
    // Metres per second. With 0.02 s steps the default moves the body 0.04 m per step.
    float speed = 2;
    // Needs a Rigidbody2D on the same object, since the lookup result is used without a null
    // check. Each target is measured from the body's current position, so the moves add up step by
    // step.
    void FixedUpdate() override {
        auto* rb = gameObject().GetComponent<Rigidbody2D>();
        rb->MovePosition(rb->position() + Vec2{speed * Time::fixedDeltaTime(), 0});
    }
};

// Two seconds hold 100 steps of 0.04 m, which gives the expected 4 m. A kinematic body is not
// slowed by contacts, so the ball in its way must not change that distance.
TEST(Rigidbody2DTest, KinematicBodyPushesADynamicOne) {
    World w;
    Physics2D::Of(w).SetGravity({0, 0});
    Object* pusher = w.CreateObject("pusher");
    auto* kin = pusher->AddComponent<Rigidbody2D>();
    kin->SetBodyType(RigidbodyType2D::Kinematic);
    pusher->AddComponent<BoxCollider2D>();
    pusher->AddComponent<Pusher>();
    Object* ball = Ball(w, {2, 0});
    Frames(w, 120);  // 2 s at 2 m/s
    EXPECT_NEAR(kin->position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(pusher->transform().position().x, 4.0f, 1e-3f);
    EXPECT_EQ(kin->velocity(), Vec2(0, 0));  // the move's velocity lasts one step
    EXPECT_GT(ball->transform().position().x, 4.5f);
    EXPECT_GT(ball->GetComponent<Rigidbody2D>()->velocity().x, 1.0f);
}

TEST(Rigidbody2DTest, StaticBodySwitchedToDynamicStartsFalling) {
    World w;
    Object* o = Ball(w, {0, 5});
    auto* rb = o->GetComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Static);
    Frames(w, 30);
    EXPECT_EQ(o->transform().position().y, 5.0f);
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    // Half a second of fall at 9.81 m/s² is about 1.2 m and 4.9 m/s, so the limits of 1 m and 3
    // m/s leave room for the stepping.
    Frames(w, 30);
    EXPECT_LT(o->transform().position().y, 4.0f);
    EXPECT_LT(rb->velocity().y, -3.0f);
}

TEST(Rigidbody2DTest, TransformMovedByGameCodeTeleportsTheBody) {
    World w;
    Object* o = Ball(w, {0, 0});
    auto* rb = o->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetVelocity({1, 0});
    Frames(w, 6);
    o->transform().SetPosition(Vec2{10, 10});
    o->transform().SetRotation(90);
    Frames(w, 2);  // the next step picks the move up
    // The x tolerance is wide because the body keeps moving at 1 m/s after the teleport, 0.02 m
    // per step. Gravity is off, so y can be checked tightly.
    EXPECT_NEAR(rb->position().x, 10.0f, 0.05f);
    EXPECT_NEAR(rb->position().y, 10.0f, 1e-4f);
    EXPECT_NEAR(rb->rotation(), 90.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);  // velocity survives a teleport
}

TEST(Rigidbody2DTest, ChildBodyPoseIsWrittenThroughTheParent) {
    World w;
    Object* parent = w.CreateObject("holder");
    parent->transform().SetPosition(Vec2{5, 0});
    parent->transform().SetRotation(90);
    Object* child = Ball(w, {5, 2});
    // Reparenting must keep the world pose: the child stays at (5, 2), which is (2, 0) in the
    // turned parent's space.
    child->transform().SetParent(&parent->transform());
    Frames(w, 30);
    float y = child->transform().position().y;
    EXPECT_LT(y, 2.0f);
    EXPECT_NEAR(child->transform().position().x, 5.0f, 1e-4f);
    // Local +x of a parent turned 90 degrees is world +y: falling lowers local x.
    EXPECT_NEAR(child->transform().localPosition().x, y, 1e-4f);
}

TEST(Rigidbody2DTest, MassAngularVelocityAndFreezeRotation) {
    World w;
    Object* o = Ball(w, {0, 0});
    auto* rb = o->GetComponent<Rigidbody2D>();
    EXPECT_NEAR(rb->mass(), kPi * 0.25f, 1e-4f);  // density 1, radius 0.5
    // A density change must reach the mass at once, without a frame in between. Doubling it turns
    // pi * 0.25 into pi * 0.5.
    o->GetComponent<Collider2D>()->SetDensity(2);
    EXPECT_NEAR(rb->mass(), kPi * 0.5f, 1e-4f);
    rb->SetMass(3);
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    // Checks the Box2D body as well as the component, so a mass that was only stored on the
    // component would fail here.
    EXPECT_NEAR(rb->body()->GetMass(), 3.0f, 1e-5f);
    rb->SetGravityScale(0);
    rb->SetAngularDrag(0);
    rb->SetAngularVelocity(90);
    Frames(w, 60);
    EXPECT_NEAR(rb->angularVelocity(), 90.0f, 1e-3f);
    // One second at 90 degrees per second. A single step turns 1.8 degrees, so the tolerance of 2
    // allows for being one step off.
    EXPECT_NEAR(o->transform().rotation(), 90.0f, 2.0f);
    rb->SetFreezeRotation(true);
    rb->AddTorque(5, ForceMode2D::Impulse);
    Frames(w, 10);
    EXPECT_NEAR(rb->angularVelocity(), 0.0f, 1e-4f);
    // Box2D recomputes a body's mass from its fixtures when fixed rotation changes, so the
    // explicit 3 kg has to survive that call.
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);

    // No frame runs before the check: an impulse changes velocity immediately, by 6 / 3 = 2 m/s.
    rb->AddForce({6, 0}, ForceMode2D::Impulse);  // 6 N s on 3 kg
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
}

TEST(Rigidbody2DTest, SimulatedOffFreezesTheBodyAndItsContacts) {
    World w;
    Object* o = Ball(w, {0, 5});
    auto* rb = o->GetComponent<Rigidbody2D>();
    rb->SetSimulated(false);
    Frames(w, 30);
    EXPECT_EQ(o->transform().position().y, 5.0f);
    // A body that is not simulated must also vanish from queries, not merely stop moving.
    EXPECT_TRUE(Physics2D::Of(w).OverlapCircleAll({0, 5}, 1).empty());
    rb->SetSimulated(true);
    Frames(w, 30);
    EXPECT_LT(o->transform().position().y, 4.5f);
}

TEST(Rigidbody2DTest, InterpolationShowsABlendBetweenSteps) {
    World w;
    Physics2D::Of(w).SetGravity({0, 0});
    Object* o = Ball(w, {0, 0});
    auto* rb = o->GetComponent<Rigidbody2D>();
    rb->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
    rb->SetVelocity({10, 0});
    Frames(w, 1);  // 1/60 s: not a whole step yet
    Frames(w, 1);  // one step done, 0.0133 s left over
    float shown = o->transform().position().x, body = rb->position().x;
    EXPECT_NEAR(body, 0.2f, 1e-4f);
    EXPECT_GT(shown, 0.0f);
    EXPECT_LT(shown, body);
    // Fraction of a step left over: 0.0133 / 0.02 is about 0.67. The blend runs from the previous
    // pose at 0 to the current one at 0.2, so about 0.133 is shown.
    float alpha = static_cast<float>(w.time().accumulator / w.time().fixedDeltaTime);
    EXPECT_NEAR(shown, alpha * body, 1e-4f);
    Frames(w, 1);
    // A teleport by game code is not smeared.
    o->transform().SetPosition(Vec2{-5, 0});
    // The velocity of 10 m/s is still there, so the body drifts 0.2 m per step from -5. Two steps
    // end at -4.6, still below the limit, while a blend from the old pose near 0.4 would pull the
    // shown position far to the right.
    Frames(w, 2);
    EXPECT_LT(o->transform().position().x, -4.5f);
}

// 0.02 s steps under 1/60 s frames: every sixth frame runs no step, so the pose stands still there. The drawn
// pose moves every frame, while the pose (and the transform game code reads) is exactly the stepped one.
TEST(Rigidbody2DTest, DrawnPoseMovesEveryFrameAndThePoseStaysTheSteppedOne) {
    // Both worlds get the same gravity, velocity and frames, but drawnPosition is called only in
    // the first. Exact equality between them then shows that the call has no side effects.
    World w, reference;
    for (World* x : {&w, &reference}) Physics2D::Of(*x).SetGravity({0, -9.81f});
    Object* o = Ball(w, {0, 0});
    Object* r = Ball(reference, {0, 0});
    auto* rb = o->GetComponent<Rigidbody2D>();
    rb->SetVelocity({10, 3});
    r->GetComponent<Rigidbody2D>()->SetVelocity({10, 3});
    // The first frame is too short for a step. Running it before the loop puts the first step
    // inside the loop, where the drawn pose starts to move.
    Frames(w, 1);
    Frames(reference, 1);
    Vec2 lastDrawn = rb->drawnPosition();
    int framesWithoutStep = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const uint64_t steps = w.time().stepCount;
        const Vec2 pose = rb->position();
        Frames(w, 1);
        Frames(reference, 1);
        framesWithoutStep += w.time().stepCount == steps;
        if (w.time().stepCount == steps) {
            EXPECT_EQ(rb->position(), pose) << frame;
        }
        const Vec2 drawn = rb->drawnPosition();
        EXPECT_GT(drawn.x, lastDrawn.x + 0.05f) << frame;  // about 10 * 1/60 a frame
        // The drawn pose lies between the last two steps, so it may trail the stepped pose but not
        // pass it. The small margin covers rounding.
        EXPECT_LE(drawn.x, rb->position().x + 1e-5f) << frame;
        lastDrawn = drawn;
        // Reading the drawn pose changes nothing: the same motion as a body nobody draws.
        EXPECT_EQ(o->transform().position(), r->transform().position()) << frame;
        EXPECT_EQ(rb->position(), Vec2(o->transform().position().xy())) << frame;
    }
    // Sixty frames make one second, or 50 steps, and no frame here holds more than one step, which
    // leaves 10 frames without any.
    EXPECT_EQ(framesWithoutStep, 10);
    // Moved by game code: drawn where it was put, not swept there.
    o->transform().SetPosition(Vec2{-5, 0});
    // Read before any frame runs, so a pending transform change must already count in the drawn
    // pose.
    EXPECT_EQ(rb->drawnPosition(), Vec2(-5, 0));
    Frames(w, 1);
    EXPECT_LT(rb->drawnPosition().x, -4.5f);
}

TEST(Collider2DTest, ScaleOffsetAndBoundsFollowTheObject) {
    World w;
    Object* o = Ball(w, {1, 1}, 0.5f, false);
    auto* c = o->GetComponent<Collider2D>();
    Physics2D& p = Physics2D::Of(w);
    // The point is 0.8 m from the centre: outside the radius of 0.5, but inside the radius of 1
    // once the scale is 2.
    EXPECT_EQ(p.OverlapPoint({1.8f, 1}), nullptr);
    o->transform().SetLocalScale(Vec2{2, 2});
    Frames(w, 2);  // rebuilt before the next step
    EXPECT_EQ(p.OverlapPoint({1.8f, 1}), c);
    c->SetOffset({1, 0});  // local units: two metres at scale 2
    // The centre moves from x = 1 to 3, and with radius 1 the left edge is at 2 and the width is
    // 2. No frame runs first, so bounds must reflect the new offset right away.
    Rect b = c->bounds();
    EXPECT_NEAR(b.x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.width, 2.0f, 1e-4f);
    EXPECT_NEAR(b.center().y, 1.0f, 1e-4f);
}

TEST(Collider2DTest, AColliderAddedBeforeItsBodyJoinsIt) {
    World w;
    Object* o = w.CreateObject("late");
    o->transform().SetPosition(Vec2{0, 5});
    auto* c = o->AddComponent<CircleCollider2D>();
    EXPECT_EQ(c->attachedRigidbody(), nullptr);
    auto* rb = o->AddComponent<Rigidbody2D>();
    EXPECT_EQ(c->attachedRigidbody(), rb);
    int bodies = Physics2D::Of(w).bodyCount();
    EXPECT_EQ(bodies, 1);  // the collider's own static body is gone
    Frames(w, 30);
    EXPECT_LT(o->transform().position().y, 5.0f);
    // Removing the body leaves the collider standing on a static body of its own.
    w.Destroy(rb);
    // The frame lets the removal take effect and the collider be rebuilt before it is inspected.
    Frames(w, 1);
    EXPECT_TRUE(c->isBuilt());
    EXPECT_EQ(c->attachedRigidbody(), nullptr);
    float y = o->transform().position().y;
    Frames(w, 30);
    EXPECT_EQ(o->transform().position().y, y);
}

TEST(PolygonCollider2DTest, TwelveVerticesSplitIntoBox2DPieces) {
    World w;
    Object* o = w.CreateObject("dodecagon");
    auto* poly = o->AddComponent<PolygonCollider2D>();
    poly->CreatePrimitive(12, {2, 2});
    // Box2D limits the vertices of one polygon, 8 by default, so 12 vertices need at least two
    // shapes.
    ASSERT_GE(poly->shapeCount(), 2);
    for (b2Fixture* f : poly->fixtures()) {
        auto* s = static_cast<b2PolygonShape*>(f->GetShape());
        EXPECT_LE(s->m_count, b2_maxPolygonVertices);
    }
    Physics2D& p = Physics2D::Of(w);
    // The first four points are at most 1.9 m from the centre and lie inside the outline. The
    // later (1.5, 1.5) is about 2.12 m away, beyond the radius of 2, so it must miss.
    for (Vec2 q : {Vec2{0, 0}, Vec2{1.9f, 0}, Vec2{-1.2f, -1.2f}, Vec2{0, 1.9f}})
        EXPECT_EQ(p.OverlapPoint(q), poly);
    EXPECT_EQ(p.OverlapPoint({1.5f, 1.5f}), nullptr);
    // A ball dropped on it comes to rest on top.
    Object* ball = Ball(w, {0, 5});
    Frames(w, 180);
    // The top of the outline is at y = 2, and the ball's radius adds 0.5.
    EXPECT_NEAR(ball->transform().position().y, 2.5f, 0.05f);
}

TEST(ConvexDecompositionTest, PiecesAreConvexSmallAndCoverTheOutline) {
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
    };
    std::vector<Vec2> star, clockwiseComb;
    // Radii alternate between 3 and 1, so every second vertex is a notch that a convex piece
    // cannot contain.
    for (int i = 0; i < 12; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / 12, r = i % 2 ? 1.0f : 3.0f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    // Five teeth of width 1 on a bar, listed clockwise.
    clockwiseComb = {{0, 0}, {9, 0}, {9, 3}};
    // Goes from the rightmost tooth to the leftmost, adding the gap to the right of each tooth
    // except the last. For i = 3, x is 6: the gap runs (8, 1), (7, 1), (7, 3), then the tooth top
    // ends at (6, 3). This order is counterclockwise, hence the reverse afterwards.
    for (int i = 4; i >= 0; --i) {
        float x = static_cast<float>(2 * i);
        if (i < 4) clockwiseComb.insert(clockwiseComb.end(), {{x + 2, 1}, {x + 1, 1}, {x + 1, 3}});
        clockwiseComb.push_back({x, 3});
    }
    std::reverse(clockwiseComb.begin(), clockwiseComb.end());
    const Case cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"U", {{-2, 0}, {2, 0}, {2, 3}, {1, 3}, {1, 1}, {-1, 1}, {-1, 3}, {-2, 3}}},
        {"star", star},
        {"comb", clockwiseComb},
        {"repeated and collinear points", {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
    };
    for (const Case& c : cases) {
        auto pieces = ConvexDecomposition::Split(c.outline, 8);
        ASSERT_FALSE(pieces.empty()) << c.name;
        float area = 0;
        for (auto& piece : pieces) {
            EXPECT_LE(piece.size(), 8u) << c.name;
            EXPECT_TRUE(ConvexDecomposition::IsConvex(piece)) << c.name;
            // Summed with its sign, so a piece wound the wrong way lowers the total and fails the
            // comparison. Overlaps or gaps between pieces also shift the sum. The outline's own
            // area is taken as absolute because the comb is clockwise.
            area += ConvexDecomposition::SignedArea2(piece);
        }
        EXPECT_NEAR(area, std::fabs(ConvexDecomposition::SignedArea2(c.outline)), 1e-3f) << c.name;
    }
    EXPECT_TRUE(ConvexDecomposition::Split({{0, 0}, {1, 1}, {2, 2}}).empty());  // a line has no area
    EXPECT_TRUE(ConvexDecomposition::Split({{0, 0}, {1, 1}}).empty());
}

TEST(EdgeCollider2DTest, StopsBallsFromBothSides) {
    World w;
    Physics2D::Of(w).SetGravity({0, 0});
    Object* line = w.CreateObject("line");
    // The middle point puts a joint at the origin, exactly where the left ball arrives. The right
    // ball, at y = 0.5, meets the inside of a segment instead.
    line->AddComponent<EdgeCollider2D>()->SetPoints({{0, -2}, {0, 0}, {0, 2}});
    Object* left = Ball(w, {-2, 0});
    Object* right = Ball(w, {2, 0.5f});
    left->GetComponent<Rigidbody2D>()->SetVelocity({5, 0});
    right->GetComponent<Rigidbody2D>()->SetVelocity({-5, 0});
    Frames(w, 60);
    // Without a hit each ball would travel 5 m and end 3 m beyond the line. A ball of radius 0.5
    // stops with its centre about 0.5 m away, and 0.45 allows slight overlap.
    EXPECT_LT(left->transform().position().x, -0.45f);
    EXPECT_GT(right->transform().position().x, 0.45f);
}

}  // namespace

namespace {

TEST(Collider2DTest, ReparentingMovesAColliderToTheNewBody) {
    World w;
    Object* carrier = Ball(w, {0, 5});
    auto* rb = carrier->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    Object* crate = Box(w, {3, 5}, {1, 1});
    auto* box = crate->GetComponent<Collider2D>();
    ASSERT_EQ(box->attachedRigidbody(), nullptr);
    crate->transform().SetParent(&carrier->transform());
    // The collider changes bodies during these frames, not inside SetParent, so the attachment is
    // checked only afterwards.
    Frames(w, 2);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    rb->SetVelocity({0, -1});
    Frames(w, 30);
    EXPECT_NEAR(crate->transform().position().x, 3.0f, 1e-3f);
    // Half a second at 1 m/s lowers the carrier by about 0.5 m, and the crate has no body of its
    // own, so it can only get there by following its parent.
    EXPECT_LT(crate->transform().position().y, 4.7f);
    // Queries the physics side at the transform's position, which proves that the shape moved
    // along with the object.
    EXPECT_EQ(Physics2D::Of(w).OverlapPoint(crate->transform().position().xy()), box);
    crate->transform().SetParent(nullptr);
    Frames(w, 2);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // Only the carrier's own collider remains, so the crate's entry must have been removed from
    // the list.
    EXPECT_EQ(rb->attachedColliders().size(), 1u);
}

}  // namespace
