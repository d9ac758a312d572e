/*
 * Checks keyframe curves: their values between, at and beyond the keys, the helpers that build
 * common shapes, and the two JSON forms. A curve blends neighbouring keys with cubic Hermite
 * weights, using the left key's out tangent and the right key's in tangent, both scaled by the
 * time between them. Infinite tangents turn a segment into a step. The JSON tests compare whole
 * curves or look for part of the error message.
 */
#include "engine/anim/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

using eng::AnimationCurve;
using eng::Keyframe;

namespace {
// As a tangent on either side of a segment, it holds the left key's value until the right key's
// time.
constexpr float kInf = std::numeric_limits<float>::infinity();

struct CurveCase {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
};
}  // namespace

TEST(AnimationCurve, EvaluatesTableOfCases) {
    // keys (0, 0, out 2) and (2, 1, in -1): over dt = 2 the Hermite tangents are m0 = 4, m1 = -2.
    AnimationCurve tangents({{0, 0, 0, 2}, {2, 1, -1, 0}});
    // Key fields are time, value, in tangent, out tangent. "Ease scaled" is the quarter case
    // stretched: t = (2.5 - 2) / 2 = 0.25, giving 10 + 10 * 0.15625 = 11.5625. The Hermite quarter
    // is 0.140625 * 4 + 0.15625 + 0.046875 * 2 = 0.8125. Outside the keys the nearest key's value
    // holds, whatever its tangents, and a curve without keys gives 0.
    const CurveCase cases[] = {
        {"linear midpoint", AnimationCurve::Linear(0, 0, 2, 4), 1.0f, 2.0f},
        {"linear quarter", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        {"linear negative slope", AnimationCurve::Linear(1, 10, 3, 0), 2.5f, 2.5f},
        {"ease midpoint", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        // h01(0.25) = -2/64 + 3/16
        {"ease quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease scaled", AnimationCurve::EaseInOut(2, 10, 4, 20), 2.5f, 11.5625f},
        {"flat", AnimationCurve::Constant(0, 1, 3), 0.4f, 3.0f},
        {"step from infinite out tangent", AnimationCurve({{0, 1, 0, kInf}, {1, 5, 0, 0}}), 0.5f, 1.0f},
        {"step holds until the key", AnimationCurve({{0, 1, 0, kInf}, {1, 5, 0, 0}}), 0.999f, 1.0f},
        {"step reaches the key", AnimationCurve({{0, 1, 0, kInf}, {1, 5, 0, 0}}), 1.0f, 5.0f},
        {"step from infinite in tangent", AnimationCurve({{0, 1, 0, 0}, {1, 5, -kInf, 0}}), 0.5f, 1.0f},
        {"before the first key", AnimationCurve::Linear(1, 10, 2, 20), 0.0f, 10.0f},
        {"after the last key", AnimationCurve::Linear(1, 10, 2, 20), 3.0f, 20.0f},
        {"single key before", AnimationCurve({{0.5f, 7, 3, 3}}), -1.0f, 7.0f},
        {"single key after", AnimationCurve({{0.5f, 7, 3, 3}}), 9.0f, 7.0f},
        {"no keys", AnimationCurve(), 0.3f, 0.0f},
        // 0.125 * 4 + 0.5 * 1 + (-0.125) * (-2)
        {"hermite midpoint with tangents", tangents, 1.0f, 1.25f},
        // t = 0.25: h10 = 0.140625, h01 = 0.15625, h11 = -0.046875
        {"hermite quarter with tangents", tangents, 0.5f, 0.8125f},
        {"middle segment of three", AnimationCurve({{0, 0, 0, 0}, {1, 10, 0, 0}, {2, 0, 0, 0}}), 1.5f, 5.0f},
        {"keys given out of order", AnimationCurve({{2, 4, 2, 2}, {0, 0, 2, 2}}), 1.0f, 2.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
}

// Equal times would make the slope divide by zero, so the helpers keep one key with the first
// value: 2 here, at whatever time is asked.
TEST(AnimationCurve, HelpersWithEqualTimesGiveOneKey) {
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 5).length(), 1);
    EXPECT_EQ(AnimationCurve::EaseInOut(1, 2, 1, 5).Evaluate(9), 2.0f);
    // The slope is (3 - 1) / (4 - 0) = 0.5.
    auto lin = AnimationCurve::Linear(0, 1, 4, 3);
    EXPECT_EQ(lin.keys()[0].outTangent, 0.5f);
    EXPECT_EQ(lin.keys()[1].inTangent, 0.5f);
}

TEST(AnimationCurve, BothJsonFormsParseToTheSameCurveAndInfinityRoundTrips) {
    auto compact =
        AnimationCurve::FromJson(nlohmann::json::parse(R"({"keys": [[0, 1, 0, "inf"], [1, 2, -1, 0]]})"));
    // The keys are out of order here and leave out tangents that the compact form writes as 0, so
    // equality shows that parsing sorts by time and defaults tangents to 0. "Infinity" and "inf"
    // mean the same.
    auto verbose = AnimationCurve::FromJson(nlohmann::json::parse(
        R"([{"time": 1, "value": 2, "inTangent": -1}, {"time": 0, "value": 1, "outTangent": "Infinity"}])"));
    ASSERT_TRUE(compact);
    ASSERT_TRUE(verbose);
    EXPECT_EQ(*compact, *verbose);
    EXPECT_EQ(compact->keys()[0].outTangent, kInf);

    // JSON has no number for infinity, so it is written as a string that parses back to the same
    // tangent.
    auto back = AnimationCurve::FromJson(compact->ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *compact);
    EXPECT_EQ(compact->ToJson()["keys"][0][3], "inf");

    // A key may be just time and value; halfway from 1 to 3 the curve gives 2.
    auto twoNumbers = AnimationCurve::FromJson(nlohmann::json::parse(R"({"keys": [[0, 1], [1, 3]]})"));
    ASSERT_TRUE(twoNumbers);
    EXPECT_FLOAT_EQ(twoNumbers->Evaluate(0.5f), 2.0f);
}

TEST(AnimationCurve, MalformedJsonNamesTheProblem) {
    // The messages carry the path to the bad entry, counted from 0: keys[0][1] is the first key's
    // value. 1e39 is too large for a float. A tangent may be left out, but an explicit null is an
    // error.
    const std::pair<const char*, const char*> cases[] = {
        {R"("steep")", "expected {\"keys\": [...]} or an array of keys, found string \"steep\""},
        {R"({"keys": 3})", "keys: expected a list, found number 3"},
        {R"({"kees": []})", "unknown field \"kees\" (allowed: keys)"},
        {R"({})", "keys: is missing"},
        {R"({"keys": [[0, 1], [0]]})", "keys[1]: expected [time, value]"},
        {R"({"keys": [[0, "a"]]})", "keys[0][1]: expected a number, found string \"a\""},
        {R"({"keys": [["x", 1]]})", "keys[0][0]: expected a number, found string \"x\""},
        {R"({"keys": [[1e39, 1]]})", "keys[0][0]: expected a number a float can hold"},
        {R"({"keys": [[0, 1, "up", 0]]})",
         "keys[0][2]: expected a number, \"inf\" or \"-inf\", found string \"up\""},
        {R"([{"time": 0}])", "keys[0].value: is missing"},
        {R"([{"value": 0}])", "keys[0].time: is missing"},
        {R"([{"time": 0, "value": 1, "outTangent": null}])",
         "keys[0].outTangent: expected a number, \"inf\""},
        {R"([{"time": 0, "value": 1, "tangent": 1}])", "keys[0]: unknown field \"tangent\""},
        {R"([true])", "keys[0]: a key must be an array or an object, found boolean true"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        auto c = AnimationCurve::FromJson(nlohmann::json::parse(text), &error);
        EXPECT_FALSE(c) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
    }
}
