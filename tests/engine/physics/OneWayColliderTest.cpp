// One-way colliders: a plank the ball can jump up through and then stand on, that lets it pass sideways, and
// that turns with its object.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace eng;
using namespace physics_test;

namespace {

struct Case {
    const char* what;
    float plankTurn;  // degrees, counter-clockwise
    Vec2 ballAt, ballVelocity;
    bool oneWay;
    // Where the ball is after 2 s: above the plank's top (y > 0.75) or not, and past x 1.5 or not.
    bool endsAbove, endsPastRight;
};

TEST(OneWayCollider, PassesFromBelowAndTheSidesAndHoldsFromAbove) {
    // A 4 x 0.5 static plank at the origin; a ball of radius 0.25 under gravity.
    const Case cases[] = {
        {"thrown up from below: through, then lands on top", 0, {0, -1.5f}, {0, 9}, true, true, false},
        {"the same plank two-way: it bounces off the underside", 0, {0, -1.5f}, {0, 9}, false, false, false},
        {"dropped from above: it holds", 0, {0, 1.5f}, {0, 0}, true, true, false},
        {"rolled into its end at plank height: passes", 0, {-3, 0}, {8, 0}, true, false, true},
        {"the same two-way: stopped at the end", 0, {-3, 0}, {8, 0}, false, false, false},
        {"turned upside down, dropped from above: falls through", 180, {0, 1.5f}, {0, 0}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Object* plank = Box(w, {0, 0}, {4, 0.5f});
        plank->transform().SetRotation(c.plankTurn);
        plank->GetComponent<BoxCollider2D>()->SetOneWay(c.oneWay);
        Object* ball = Ball(w, c.ballAt, 0.25f);
        auto* rb = ball->GetComponent<Rigidbody2D>();
        rb->SetVelocity(c.ballVelocity);
        rb->SetGravityScale(c.ballVelocity.x != 0 ? 0.0f : 1.0f);  // the sideways roll stays level
        Frames(w, 120);
        const Vec2 p = ball->transform().position().xy();
        EXPECT_EQ(p.y > 0.45f, c.endsAbove) << "at " << p.x << ", " << p.y;
        EXPECT_EQ(p.x > 1.5f, c.endsPastRight) << "at " << p.x << ", " << p.y;
    }
}

}  // namespace
