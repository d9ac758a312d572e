/*
 * Asks the physics world geometric questions about placed shapes and checks the answers against
 * distances worked out by hand. The tests run no frames: colliders are created, or moved and then
 * synced, and the overlap, distance and ray queries are called directly. Shapes have round sizes
 * so that edges and corners fall on easy coordinates.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace eng;
using namespace physics_test;

namespace {

TEST(Physics2DQueries, OverlapCircleIsExactNotTheFattenedBox) {
    World w;
    Object* box = Box(w, {0, 0}, {2, 2});
    Collider2D* col = box->GetComponent<Collider2D>();
    Physics2D& p = Physics2D::Of(w);
    struct Case {
        const char* name;
        Vec2 center;
        float radius;
        bool hit;
    };
    // The box's right edge is at x = 1. A circle at 1.55 with radius 0.5 ends at 1.05 and misses
    // by 0.05. The corner (1, 1) lies about 0.424 from (1.3, 1.3), so radius 0.4 misses and 0.43
    // hits.
    const Case cases[] = {
        {"inside", {0.5f, 0}, 0.2f, true},
        {"touching the edge", {1.5f, 0}, 0.5f, true},
        {"just outside, inside the 0.1 m fattening", {1.55f, 0}, 0.5f, false},
        {"inside the plain box near a corner, off the corner", {1.3f, 1.3f}, 0.4f, false},
        {"on the corner", {1.3f, 1.3f}, 0.43f, true},
        {"far away", {5, 5}, 1, false},
    };
    for (const Case& c : cases) {
        auto all = p.OverlapCircleAll(c.center, c.radius);
        EXPECT_EQ(all.size(), c.hit ? 1u : 0u) << c.name;
        if (c.hit && !all.empty()) {
            EXPECT_EQ(all[0], col) << c.name;
        }
    }
}

TEST(Physics2DQueries, OverlapCircleReportsEachColliderOnceAndHonoursLayers) {
    World w;
    Object* o = w.CreateObject("u");
    auto* poly = o->AddComponent<PolygonCollider2D>();
    // A U: several convex pieces, all inside the circle.
    poly->SetPoints({{-2, 0}, {2, 0}, {2, 3}, {1, 3}, {1, 1}, {-1, 1}, {-1, 3}, {-2, 3}});
    // With a single shape the test could not show that a collider made of several pieces is
    // reported once.
    ASSERT_GT(poly->shapeCount(), 1);
    Object* ball = Ball(w, {0, 2}, 0.3f, false);
    ball->GetComponent<Collider2D>()->SetLayer(3);
    Physics2D& p = Physics2D::Of(w);
    // Two results, the U and the ball, however many pieces of the U the circle covers. The masks
    // below then pick out layer 3 (the ball) and layer 0 (the U).
    EXPECT_EQ(p.OverlapCircleAll({0, 1.5f}, 5).size(), 2u);
    EXPECT_EQ(p.OverlapCircleAll({0, 1.5f}, 5, 1u << 3).size(), 1u);
    EXPECT_EQ(p.OverlapCircleAll({0, 1.5f}, 5, 1u << 0).size(), 1u);
    // The notch of the U is empty.
    EXPECT_EQ(p.OverlapPoint({0, 2.5f}, 1u), nullptr);
    EXPECT_EQ(p.OverlapPoint({1.5f, 2.5f}), poly);
    // This point is also in the notch, but 0.1 from the ball's centre and so inside its radius of
    // 0.3.
    EXPECT_EQ(p.OverlapPoint({0, 2.1f}), ball->GetComponent<Collider2D>());
}

TEST(Physics2DQueries, DistanceBetweenCircleAndBox) {
    World w;
    Collider2D* box = Box(w, {0, 0}, {2, 2})->GetComponent<Collider2D>();
    Object* ball = Ball(w, {3, 0}, 0.5f, false);
    Collider2D* circle = ball->GetComponent<Collider2D>();
    Physics2D& p = Physics2D::Of(w);

    ColliderDistance2D d = p.Distance(*circle, *box);
    ASSERT_TRUE(d.isValid);
    EXPECT_FALSE(d.isOverlapped);
    // Centre distance 3, minus the radius 0.5 and the box's half width 1, leaves 1.5.
    EXPECT_NEAR(d.distance, 1.5f, 1e-4f);
    EXPECT_NEAR(d.pointA.x, 2.5f, 1e-4f);
    EXPECT_NEAR(d.pointB.x, 1.0f, 1e-4f);
    EXPECT_NEAR(d.pointB.y, 0.0f, 1e-4f);
    EXPECT_NEAR(d.normal.x, 1.0f, 1e-4f);  // from B (the box) towards A

    // Diagonal: the nearest box point is its corner.
    ball->transform().SetPosition(Vec2{3, 3});
    // No frame runs here, so the moved transform has to be pushed to the physics side before the
    // next query.
    p.SyncTransforms();
    d = p.Distance(*circle, *box);
    EXPECT_NEAR(d.distance, std::sqrt(8.0f) - 0.5f, 1e-4f);
    EXPECT_NEAR(d.pointB.x, 1.0f, 1e-4f);
    EXPECT_NEAR(d.pointB.y, 1.0f, 1e-4f);

    struct Overlap {
        float x, depth;
    };
    // At x = 1.2 the circle's left edge is at 0.7, which is 0.3 inside the box's face at x = 1. At
    // x = 0.8 the edge is at 0.3, giving a depth of 0.7. Depth is reported as a negative distance.
    for (Overlap o : {Overlap{1.2f, 0.3f}, Overlap{0.8f, 0.7f}}) {
        ball->transform().SetPosition(Vec2{o.x, 0});
        p.SyncTransforms();
        d = p.Distance(*circle, *box);
        EXPECT_TRUE(d.isOverlapped) << o.x;
        EXPECT_NEAR(d.distance, -o.depth, 0.02f) << o.x;
        EXPECT_NEAR(d.normal.x, 1.0f, 1e-3f) << o.x;
        // Moving B along normal * distance parts them: B's right face ends at the circle's left edge.
        EXPECT_NEAR(1.0f + d.normal.x * d.distance, o.x - 0.5f, 0.02f) << o.x;
    }
}

TEST(Physics2DQueries, RaycastHitsTheNearestColliderWithItsNormal) {
    World w;
    Collider2D* ground = Box(w, {0, 0}, {10, 1})->GetComponent<Collider2D>();
    // The 10 unit ray from y = 5 also reaches this lower box, whose top is at -4.5, so the query
    // has to choose the nearer hit.
    Box(w, {0, -5}, {10, 1});
    Physics2D& p = Physics2D::Of(w);
    RaycastHit2D h = p.Raycast({0, 5}, {0, -1}, 10);
    ASSERT_TRUE(h);
    EXPECT_EQ(h.collider, ground);
    EXPECT_NEAR(h.point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(h.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(h.distance, 4.5f, 1e-4f);
    // The fraction is the hit distance over the ray length: 4.5 / 10.
    EXPECT_NEAR(h.fraction, 0.45f, 1e-4f);
    // A length of 4 ends at y = 1, half a unit above the ground's top.
    EXPECT_FALSE(p.Raycast({0, 5}, {0, -1}, 4));  // too short
    EXPECT_FALSE(p.Raycast({0, 5}, {0, 1}));      // nothing above
    // A ray that starts inside a collider hits it at once, with fraction 0.
    RaycastHit2D inside = p.Raycast({0, 0}, {1, 0}, 3);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.fraction, 0.0f);
    EXPECT_EQ(inside.collider, ground);
}

}  // namespace
