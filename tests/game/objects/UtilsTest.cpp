/*
 * Pins down the numeric results of the Utils helpers and of the small drawing and vector helpers
 * beside them. The first group needs only plain values: angles, circle points, float comparison,
 * curves and enum names. The second group uses a fixture with a world made current, because touch,
 * camera and screen functions take no world argument. Several expectations fix rounding and edge
 * behaviour that callers may lean on, such as point counts, so a change in arithmetic can fail
 * here although the shapes look the same.
 */
#include "game/objects/Utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/objects/DrawPrimitives.h"
#include "game/objects/Vector2Extension.h"
#include "game/paint/TypeBlockSplashed.h"

using eng::Vec2;
using eng::Vec3;

TEST(UtilsTest, AngleNormalisation) {
    // Both ends of the range are kept with their sign: 540 becomes 180 but -540 becomes -180.
    const std::pair<float, float> p180[] = {{540, 180}, {-540, -180}, {190, -170}, {-190, 170}, {45, 45}};
    for (auto [in, out] : p180) EXPECT_FLOAT_EQ(Utils::NormAngle_p180_m180(in), out) << in;

    struct Case {
        float deg, norm, expected;
    };
    const Case cases[] = {{350, 0, -10},   {-170, 90, 190}, {200, 0, -160}, {100, 0, 100},
                          {-179, 0, -179}, {900, 0, 180},   {-600, 30, 120}};
    for (const Case& c : cases) {
        float d = c.deg;
        // Changes the angle in place by whole turns until it lies within 180 degrees of `norm`.
        // Around 90 the range is -90 to 270, so -170 becomes 190; around 30, -600 + 720 gives 120.
        Utils::NormAngleForNormAngle(d, c.norm);
        EXPECT_FLOAT_EQ(d, c.expected) << c.deg << " around " << c.norm;
    }
}

TEST(UtilsTest, CirclePointsCountInSinglePrecision) {
    // The old entries must be replaced, not added to: five stale points go in and nine fresh ones
    // come out.
    std::vector<Vec2> out(5, Vec2(9, 9));
    Utils::CalcCirclePoints({0, 0}, 1, 8, out);
    ASSERT_EQ(out.size(), 9u);
    EXPECT_EQ(out[0], Vec2(1, 0));
    // With 8 divisions the list closes on its first point, so there are nine entries. With 10
    // divisions below there are ten and no closing point, so the size cannot be taken as n + 1.
    EXPECT_NEAR(out[8].x, 1, 1e-5);
    EXPECT_NEAR(out[8].y, 0, 1e-5);
    // Points run counter-clockwise from the positive x axis; two eighths of a turn is 90 degrees,
    // which is (0, 1).
    EXPECT_NEAR(out[2].x, 0, 1e-6);
    EXPECT_NEAR(out[2].y, 1, 1e-6);
    Utils::CalcCirclePoints({2, 3}, 0.5f, 10, out);
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out[0], Vec2(2.5f, 3));
    Utils::CalcCirclePoints({0, 0}, 1, 0, out);
    EXPECT_TRUE(out.empty());
}

TEST(UtilsTest, FloatsAndInfinity) {
    // In single precision 1.1f - 1 is about 0.10000002, a little more than 0.1f, so the two do not
    // count as equal.
    EXPECT_FALSE(Utils::EqualFloat(1, 1.1f, 0.1f));
    EXPECT_TRUE(Utils::EqualFloat(1, 1.05f, 0.1f));
    EXPECT_TRUE(Utils::IsV2Infinity(Utils::V2_INFINITY));
    // The marker is recognised with a small tolerance: an offset of 0.0625 still passes and 0.125
    // does not.
    EXPECT_TRUE(Utils::IsV2Infinity(Utils::V2_INFINITY + Vec2(0.0625f, 0)));
    EXPECT_FALSE(Utils::IsV2Infinity(Utils::V2_INFINITY + Vec2(0.125f, 0)));
    EXPECT_FALSE(Utils::IsV2Infinity({0, 0}));
}

TEST(UtilsTest, SmoothCurve) {
    const std::vector<Vec3> p = {{0, 0, 0}, {2, 4, 0}, {4, 0, 2}};
    auto c = Utils::MakeSmoothCurve(p, 0.4f);
    // A factor of 0.4 still gives one point for each input point, as 1 would, instead of rounding
    // down to an empty curve.
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0], p[0]);
    // The middle of three outputs is at t = 0.5 of a Bezier curve over all the points: x = 0.5 * 2
    // + 0.25 * 4 = 2.
    EXPECT_NEAR(c[1].x, 2, 1e-6);
    EXPECT_NEAR(c[1].y, 2, 1e-6);  // 0.25 p0 + 0.5 p1 + 0.25 p2
    EXPECT_NEAR(c[1].z, 0.5, 1e-6);
    EXPECT_EQ(c[2], p[2]);
    // Halves round to the even number, so 2.5 gives 2 * 3 points and 3.5 gives 4 * 3.
    EXPECT_EQ(Utils::MakeSmoothCurve(p, 2.5f).size(), 6u);   // 2.5 rounds to 2
    EXPECT_EQ(Utils::MakeSmoothCurve(p, 3.5f).size(), 12u);  // 3.5 rounds to 4
    EXPECT_TRUE(Utils::MakeSmoothCurve({}, 3).empty());
    // One point in and one out leaves no interval to divide the curve by; the result must still be
    // that point.
    auto one = Utils::MakeSmoothCurve({{1, 2, 3}}, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], Vec3(1, 2, 3));
}

TEST(UtilsTest, VectorRotation) {
    Vec2 r = Vector2Extension::Rotate({1, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 1, 1e-6);
    r = Vector2Extension::Rotate({0, 2}, -90);
    EXPECT_NEAR(r.x, 2, 1e-6);
    EXPECT_NEAR(r.y, 0, 1e-6);
    // The perpendicular is the clockwise one; a counter-clockwise turn of (1, 0) would give (0,
    // 1).
    EXPECT_EQ(Vector2Extension::Perp({1, 0}), Vec2(0, -1));
}

TEST(UtilsTest, EnumNames) {
    EXPECT_EQ(Utils::EnumToString(TypeBlockSplashed::DYNAMIC), "DYNAMIC");
    EXPECT_EQ(Utils::StringToEnum<TypeBlockSplashed>("STATIC"), TypeBlockSplashed::STATIC);
    // Names are matched by case, and an unknown name gives an empty optional rather than a default
    // value.
    EXPECT_FALSE(Utils::StringToEnum<TypeBlockSplashed>("Dynamic").has_value());
}

class UtilsWorldTest : public ::testing::Test {
protected:
    // Current world and input state are global, so they are set here and reset in TearDown;
    // otherwise one test's touches, or a pointer to its destroyed world, would reach the next.
    void SetUp() override {
        eng::World::SetCurrent(&world);
        eng::Input::State() = eng::InputState();
    }
    void TearDown() override {
        eng::Input::State() = eng::InputState();
        eng::World::SetCurrent(nullptr);
    }
    eng::World world;
};

TEST_F(UtilsWorldTest, TreeWalks) {
    eng::Object* a = world.CreateObject("a");
    eng::Object* b = world.CreateObject("b", a);
    world.CreateObject("c", b);
    world.CreateObject("d", a);
    auto names = [&](bool includeRoot) {
        std::string s;
        Utils::DoForAllChildren(
            &a->transform(), [&](eng::Transform& t) { s += t.gameObject().name(); }, includeRoot);
        return s;
    };
    // The walk goes deep first, parent before children: "c" under "b" comes before "d". Level by
    // level it would be "abdc".
    EXPECT_EQ(names(true), "abcd");
    EXPECT_EQ(names(false), "bcd");
    std::string up;
    // The upward walk includes the starting object itself and ends at the root.
    Utils::DoForAllParents(b->transform().Find("c"), [&](eng::Transform& t) { up += t.gameObject().name(); });
    EXPECT_EQ(up, "cba");
    EXPECT_EQ(Utils::FindRoot(b->transform().Find("c")), &a->transform());
    EXPECT_EQ(Utils::FindRoot(nullptr), nullptr);
    Utils::DoForAllChildren(
        nullptr, [](eng::Transform&) { FAIL(); }, true);
}

TEST_F(UtilsWorldTest, TouchesAndCamera) {
    EXPECT_EQ(Utils::TouchPosition(), Vec2(0, 0));
    EXPECT_FALSE(Utils::IsTouch());
    EXPECT_EQ(Utils::PixelToUnit({270, 480}), Vec2(0, 0));  // no camera

    eng::Object* cam = world.CreateObject("camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(Vec3(10, 20, -10));
    cam->AddComponent<eng::Camera>()->orthographicSize = 5;  // 540 x 960 pixels by default
    Vec2 w = Utils::PixelToUnit({540, 960});
    // Half the view is 5 high, so half its width is 5 * 540 / 960 = 2.8125. The top right pixel is
    // therefore at 10 + 2.8125 and 20 + 5.
    EXPECT_NEAR(w.x, 10 + 2.8125f, 1e-4);
    EXPECT_NEAR(w.y, 25, 1e-4);
    EXPECT_EQ(Utils::GetSizeScreenInPixel(), Vec2(540, 960));
    EXPECT_EQ(Utils::GetCenterScreenInPixel(), Vec2(270, 480));
    Vec2 size = Utils::GetSizeScreen();
    EXPECT_NEAR(size.x, 12.8125f, 1e-4);
    EXPECT_NEAR(Utils::GetCenterScreen().y, 12.5f, 1e-4);
    EXPECT_TRUE(Utils::IsPointVisible({12.8f, 24.9f, 0}));
    EXPECT_FALSE(Utils::IsPointVisible({13, 20, 0}));
}

TEST_F(UtilsWorldTest, LinePrimitives) {
    eng::Object* o = world.CreateObject("lines");
    auto* line = o->AddComponent<eng::LineRenderer>();
    auto* dp = o->AddComponent<DrawPrimitives>();
    o->transform().SetPosition(Vec3(1, 2, 0));
    dp->DrawCircle({1, 2, 0}, 1);
    EXPECT_EQ(line->positionCount(), 13);
    EXPECT_NEAR(line->GetPosition(0).x, 1, 1e-6);
    // Circle points are relative to the object. Its position equals the centre, so they cancel,
    // leaving the radius 1 in x and a lift of 0.1 in y.
    EXPECT_NEAR(line->GetPosition(0).y, 0.1f, 1e-6);
    EXPECT_EQ(line->startColor, eng::Color(1, 1, 1, 0.5f));
    dp->DrawCircle({0, 0, 0}, 6);
    // A larger circle gets more points: 19 at radius 6 against 13 at radius 1.
    EXPECT_EQ(line->positionCount(), 19);

    dp->DrawThrowingArc({0, 0, 0}, {2.5f, 0, 0}, 100);
    EXPECT_EQ(line->positionCount(), 7);
    EXPECT_EQ(line->GetPosition(0), Vec3(0, 1.4f, 0));
    EXPECT_NEAR(line->GetPosition(6).x, 2.5f, 1e-6);
    EXPECT_NEAR(line->GetPosition(6).y, 0.1f, 1e-6);
    EXPECT_EQ(line->startColor, eng::Color(1, 0, 0, 0.5f));
    dp->DrawThrowingArc({0, 0, 0}, {3.5f, 0, 0}, 0);
    EXPECT_EQ(line->positionCount(), 9);
    EXPECT_EQ(line->endColor, eng::Color(0, 1, 0, 0.5f));
}
