/*
 * Checks the geometry of a curve laid out by its points and how the curve gets on with other
 * components of its object. Make loads one object called curve and runs a frame, so the spline has
 * started before a test asks it for lengths, points and tangents. Those answers are in world
 * units, with the object's position and scale applied, while the points handed to a LineRenderer
 * stay in the object's own space.
 */
#include "game/effects/Spline.h"

#include <cmath>

#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "tests/game/effects/EffectsTestWorld.h"

namespace {

class SplineTest : public EffectsTestWorld {
protected:
    Spline* Make(const eng::Json& components, eng::Json position = {0, 0}, float scale = 1) {
        Load({{{"name", "curve"}, {"position", position}, {"scale", scale}, {"components", components}}});
        Frames(1);
        return world->Find("curve")->GetComponent<Spline>();
    }
};

TEST_F(SplineTest, LengthAndPointsAlongStraightAndClosedCurves) {
    struct Case {
        const char* what;
        eng::Json points;
        bool closed;
        float length;
        float at;
        eng::Vec2 point;
    };
    // An open curve clamps the distance to its ends and a closed one wraps it. On the L, 5 is the
    // 4 of the first leg and 1 up the second, so (4, 1). On the square, 7 is three sides of 2 and
    // then 1 down the closing side, so (0, 1), while 9 wraps to 9 - 8 = 1, so (1, 0).
    const Case cases[] = {
        {"open L: middle of the first leg", {{0, 0}, {4, 0}, {4, 3}}, false, 7, 2, {2, 0}},
        {"open L: on the second leg", {{0, 0}, {4, 0}, {4, 3}}, false, 7, 5, {4, 1}},
        {"open: past the end is the end", {{0, 0}, {4, 0}, {4, 3}}, false, 7, 50, {4, 3}},
        {"open: before the start is the start", {{0, 0}, {4, 0}, {4, 3}}, false, 7, -3, {0, 0}},
        {"closed square: the closing side counts", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true, 8, 7, {0, 1}},
        {"closed square: wraps past the end", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true, 8, 9, {1, 0}},
        {"repeated point: no gap, no NaN", {{0, 0}, {0, 0}, {3, 0}}, false, 3, 1, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Spline* s =
            Make({{{"type", "Spline"}, {"points", c.points}, {"closed", c.closed}, {"smooth", false}}});
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->Length(), c.length, 1e-4);
        const eng::Vec2 p = s->PointAt(c.at);
        EXPECT_NEAR(p.x, c.point.x, 1e-4);
        EXPECT_NEAR(p.y, c.point.y, 1e-4);
        // Make finds the curve by name, so the old one goes before the next case loads its own.
        world->DestroyImmediate(world->Find("curve"));
    }
}

TEST_F(SplineTest, FollowsItsObjectsPlaceAndScale) {
    Spline* s = Make({{{"type", "Spline"}, {"points", {{0, 0}, {1, 0}}}, {"smooth", false}}}, {3, 4}, 2);
    EXPECT_NEAR(s->Length(), 2, 1e-4);
    EXPECT_NEAR(s->PointAt(2).x, 5, 1e-4);
    EXPECT_NEAR(s->PointAt(2).y, 4, 1e-4);
    // Moving it afterwards moves the curve too.
    s->transform().SetPosition(eng::Vec2{0, 0});
    // No frame runs between the move and the question, so the place is read when asked.
    EXPECT_NEAR(s->PointAt(2).x, 2, 1e-4);
    EXPECT_NEAR(s->TangentAt(1).x, 1, 1e-4);
}

TEST_F(SplineTest, SmoothCurvePassesThroughItsPointsAndIsLongerThanTheCorners) {
    Spline* s = Make({{{"type", "Spline"}, {"points", {{0, 0}, {2, 2}, {4, 0}}}}});
    // Two straight legs of sqrt(8) give 5.66, the least length through the three points. The
    // factor 1.3 keeps the bulge of the smooth curve below 7.35.
    const float corners = 2 * std::sqrt(8.0f);
    EXPECT_GE(s->Length(), corners - 1e-3);
    EXPECT_LT(s->Length(), corners * 1.3f);
    const auto poly = s->LocalPolyline();
    bool throughMiddle = false;
    for (eng::Vec2 p : poly) throughMiddle |= (p - eng::Vec2{2, 2}).Length() < 1e-4;
    EXPECT_TRUE(throughMiddle);
    EXPECT_EQ(poly.front(), eng::Vec2(0, 0));
    EXPECT_NEAR((poly.back() - eng::Vec2{4, 0}).Length(), 0, 1e-4);
}

TEST_F(SplineTest, FewerThanTwoPointsHasNoLengthAndAnswersAPoint) {
    Spline* none = Make({{{"type", "Spline"}}}, {1, 2});
    EXPECT_FALSE(none->IsUsable());
    EXPECT_EQ(none->Length(), 0);
    EXPECT_EQ(none->PointAt(3), eng::Vec2(1, 2));
    EXPECT_EQ(none->TangentAt(3), eng::Vec2(1, 0));
    world->DestroyImmediate(world->Find("curve"));
    Spline* one = Make({{{"type", "Spline"}, {"points", {{5, 5}}}}}, {1, 0});
    EXPECT_EQ(one->Length(), 0);
    // The single point is still placed by the object: (5, 5) + (1, 0).
    EXPECT_EQ(one->PointAt(1), eng::Vec2(6, 5));
}

TEST_F(SplineTest, TakesTiledPolylinePointsFromADisabledEdgeAndFillsAnEmptyLine) {
    // The disabled collider serves only to carry the points, so the spline takes them and the
    // collider goes. An enabled one, as in the next test, stays and leaves the spline without
    // points.
    Spline* s = Make({{{"type", "EdgeCollider2D"}, {"enabled", false}, {"points", {{0, 0}, {3, 0}, {3, 4}}}},
                      {{"type", "Spline"}, {"smooth", false}},
                      {{"type", "LineRenderer"}}});
    ASSERT_EQ(s->points.size(), 3u);
    EXPECT_NEAR(s->Length(), 7, 1e-4);
    Frames(1);
    EXPECT_EQ(world->Find("curve")->GetComponent<eng::EdgeCollider2D>(), nullptr);  // never collides
    auto* line = world->Find("curve")->GetComponent<eng::LineRenderer>();
    ASSERT_EQ(line->positions.size(), 3u);
    EXPECT_FALSE(line->useWorldSpace);
    EXPECT_EQ(line->positions[2], eng::Vec3(3, 4, 0));
}

TEST_F(SplineTest, AnEnabledEdgeColliderIsLeftAlone) {
    Spline* s = Make({{{"type", "EdgeCollider2D"}, {"points", {{0, 0}, {3, 0}}}}, {{"type", "Spline"}}});
    EXPECT_TRUE(s->points.empty());
    Frames(1);
    EXPECT_NE(world->Find("curve")->GetComponent<eng::EdgeCollider2D>(), nullptr);
}

}  // namespace
