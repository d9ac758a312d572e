#include "game/session/WorldFlip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60;
const eng::AnimationCurve kFlat = eng::AnimationCurve::Constant(0, 1, 1);

// Frames until the flip arrives (at most `limit`); the scales shown on the way, arrival frame included.
std::vector<float> RunToArrival(WorldFlip& f, const eng::AnimationCurve& shape, int limit = 200) {
    std::vector<float> shown;
    for (int i = 0; i < limit; ++i) {
        const bool arrived = f.Advance(kDt, shape);
        shown.push_back(f.viewScaleY());
        if (arrived) break;
    }
    return shown;
}

TEST(WorldFlip, OneFlipSqueezesThroughZeroToTheMirrorIn0Point3Seconds) {
    WorldFlip f;
    EXPECT_FALSE(f.Advance(kDt, kFlat)) << "nothing to do while upright";
    EXPECT_EQ(f.viewScaleY(), 1);
    f.Flip();
    EXPECT_TRUE(f.flipped());
    EXPECT_TRUE(f.turning());
    const std::vector<float> shown = RunToArrival(f, kFlat);
    EXPECT_EQ(shown.front(), 1) << "the frame the flip starts shows its start";
    EXPECT_EQ(shown.back(), -1) << "it lands exactly on the mirror";
    // 0.3 s of turning after the first frame: 18 frames, give or take the last one.
    EXPECT_NEAR(static_cast<float>(shown.size() - 1) * kDt, 0.3f, 1.5f * kDt);
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend())) << "always going down";
    // Squeezed to nothing at the midpoint: some frame shows a scale within one step of 0.
    const float nearest = *std::min_element(shown.begin(), shown.end(),
                                            [](float a, float b) { return std::abs(a) < std::abs(b); });
    EXPECT_LE(std::abs(nearest), WorldFlip::kSpeed * kDt / 2 + 1e-5f);
    EXPECT_FALSE(f.turning());
    EXPECT_FALSE(f.Advance(kDt, kFlat)) << "arrives once";

    f.Flip();  // the second gate turns it back
    const std::vector<float> back = RunToArrival(f, kFlat);
    EXPECT_EQ(back.back(), 1);
    EXPECT_FALSE(f.flipped());
}

TEST(WorldFlip, TheCurveShapesTheScaleByProgress) {
    // Progress p runs 0..1 over the turn; the shown scale is the plain one times curve(p).
    WorldFlip f;
    const auto half = eng::AnimationCurve::Constant(0, 1, 0.5f);
    f.Flip();
    f.Advance(kDt, half);
    EXPECT_FLOAT_EQ(f.viewScaleY(), 0.5f);
    f.Advance(kDt, half);
    EXPECT_FLOAT_EQ(f.viewScaleY(), (1 - WorldFlip::kSpeed * kDt) * 0.5f);
    const std::vector<float> rest = RunToArrival(f, half);
    EXPECT_EQ(rest.back(), -1) << "the last frame is exact, whatever the curve";
}

TEST(WorldFlip, ASecondGateWhileTurningReversesFromWhereTheViewIs) {
    WorldFlip f;
    f.Flip();
    f.Advance(kDt, kFlat);  // the start
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(f.Advance(kDt, kFlat));
    const float at = f.viewScaleY();
    ASSERT_GT(at, 0);
    ASSERT_LT(at, 1);
    f.Flip();
    EXPECT_FALSE(f.flipped());
    EXPECT_TRUE(f.turning());
    f.Advance(kDt, kFlat);
    EXPECT_GT(f.viewScaleY(), at) << "no jump back to a fresh start, no second squeeze";
    EXPECT_LT(f.viewScaleY(), at + WorldFlip::kSpeed * kDt * 1.01f);
    const std::vector<float> back = RunToArrival(f, kFlat);
    EXPECT_EQ(back.back(), 1);
    EXPECT_LT(back.size(), 8u) << "only the way it had come";
    EXPECT_FALSE(f.turning());

    // Setting the state it already has changes nothing.
    f.SetFlipped(false);
    EXPECT_FALSE(f.turning());
}

TEST(WorldFlip, GravityFollowsTheStateAndIsNeverTurnedTwice) {
    struct Case {
        eng::Vec2 g;
        bool flipped;
        eng::Vec2 expected;
    };
    const Case cases[] = {
        {{0, -9.81f}, true, {0, 9.81f}},   {{0, 9.81f}, true, {0, 9.81f}},   {{0, 9.81f}, false, {0, -9.81f}},
        {{0, -9.81f}, false, {0, -9.81f}}, {{1, -9.81f}, true, {-1, 9.81f}}, {{0, 0}, false, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorldFlip::GravityFor(c.g, c.flipped), c.expected)
            << c.g.x << "," << c.g.y << " flipped " << c.flipped;
}

}  // namespace
