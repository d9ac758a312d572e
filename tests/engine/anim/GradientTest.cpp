/*
 * Checks how a gradient built from separate colour and alpha key lists is sampled over time, and
 * how it is read from and written to JSON. The sampling tests construct gradients in code and
 * compare Evaluate with values worked out by hand, first blending between keys, then in fixed
 * mode. The JSON tests go through FromJson, which gives an empty result and fills an error text
 * when the input does not fit. Keys in the constructor calls are written value first and time
 * second, while the compact JSON arrays put the time first.
 */
#include "engine/anim/Gradient.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using eng::Color;
using eng::Gradient;
using eng::GradientMode;

namespace {
// The tolerance absorbs float rounding in the blend. The label is printed on failure, because the
// reported line lies in this helper and not in the test that called it.
void ExpectColor(Color got, Color want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}
}  // namespace

TEST(Gradient, AlphaKeysBlendIndependentlyOfColourKeys) {
    // Colour: red to blue across 0..1; alpha: opaque, clear at 0.5, opaque again.
    Gradient g({{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}}, {{1, 0}, {0, 0.5f}, {1, 1}});
    ExpectColor(g.Evaluate(0), Color(1, 0, 0, 1), "start");
    // Colour is a quarter of the way from red to blue, giving 0.75 and 0.25, while alpha is
    // halfway between its keys at 0 and 0.5, giving 0.5. One shared key list could not produce
    // both.
    ExpectColor(g.Evaluate(0.25f), Color(0.75f, 0, 0.25f, 0.5f), "quarter");
    ExpectColor(g.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0), "middle");
    ExpectColor(g.Evaluate(0.75f), Color(0.25f, 0, 0.75f, 0.5f), "three quarters");
    ExpectColor(g.Evaluate(1), Color(0, 0, 1, 1), "end");
}

TEST(Gradient, HoldsEndKeysAndClampsTime) {
    // The single alpha key at 0.3 has no neighbour to blend with, so its 0.4 must hold at all the
    // times sampled here, on both sides of the key.
    Gradient g({{Color(0, 1, 0), 0.2f}, {Color(0, 0, 1), 0.8f}}, {{0.4f, 0.3f}});
    ExpectColor(g.Evaluate(0.1f), Color(0, 1, 0, 0.4f), "before the first key");
    ExpectColor(g.Evaluate(-3), Color(0, 1, 0, 0.4f), "below 0");
    // Time 0.5 is halfway between the colour keys at 0.2 and 0.8, so green and blue are 0.5 each.
    // Blending is relative to the surrounding keys, not to the whole 0..1 range.
    ExpectColor(g.Evaluate(0.5f), Color(0, 0.5f, 0.5f, 0.4f), "between");
    ExpectColor(g.Evaluate(0.9f), Color(0, 0, 1, 0.4f), "after the last key");
    ExpectColor(g.Evaluate(7), Color(0, 0, 1, 0.4f), "above 1");
    ExpectColor(Gradient().Evaluate(0.6f), Color::White(), "default is white");
    ExpectColor(Gradient({}, {}).Evaluate(0.6f), Color::White(), "no keys is white");
}

TEST(Gradient, FixedModeTakesTheLaterKey) {
    Gradient g({{Color(1, 0, 0), 0}, {Color(0, 1, 0), 0.5f}, {Color(0, 0, 1), 1}}, {{1, 0}, {0.2f, 0.6f}},
               GradientMode::Fixed);
    ExpectColor(g.Evaluate(0), Color(1, 0, 0, 1), "on the first key");
    // Alpha, too, takes the later of its keys: 0.2 from just after 0 on.
    ExpectColor(g.Evaluate(0.3f), Color(0, 1, 0, 0.2f), "before the middle key");
    // A time equal to a key's own time takes that key. The later one takes over just past it, so
    // 0.55 already gives the blue of the key at 1.
    ExpectColor(g.Evaluate(0.5f), Color(0, 1, 0, 0.2f), "on the middle key");
    ExpectColor(g.Evaluate(0.55f), Color(0, 0, 1, 0.2f), "after the middle key");
    // No alpha key lies at or after 0.7, so the last one, 0.2 at time 0.6, is held.
    ExpectColor(g.Evaluate(0.7f), Color(0, 0, 1, 0.2f), "after the last alpha key");
}

TEST(Gradient, JsonFormsParseAndRoundTrip) {
    auto verbose = Gradient::FromJson(nlohmann::json::parse(R"({
        "mode": "fixed",
        "colorKeys": [{"time": 1, "color": [0, 0, 1]}, {"time": 0, "color": [1, 0, 0, 0.5]}],
        "alphaKeys": [{"time": 0.5, "alpha": 0.25}]})"));
    auto compact = Gradient::FromJson(nlohmann::json::parse(
        R"({"mode": "fixed", "colorKeys": [[0, 1, 0, 0], [1, 0, 0, 1]], "alphaKeys": [[0.5, 0.25]]})"));
    ASSERT_TRUE(verbose);
    ASSERT_TRUE(compact);
    // The verbose text lists time 1 before time 0 and gives one colour a fourth component.
    // Equality with the compact text therefore needs key order in the input not to matter and that
    // 0.5 to leave no trace.
    EXPECT_EQ(*verbose, *compact);
    EXPECT_EQ(verbose->mode, GradientMode::Fixed);
    auto back = Gradient::FromJson(verbose->ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *verbose);
}

TEST(Gradient, MalformedJsonNamesTheProblem) {
    // Pairs a JSON text with a part of the error it must cause. The texts have to be valid JSON,
    // since parse throws on a syntax error before FromJson is reached.
    const std::pair<const char*, const char*> cases[] = {
        {R"([])", "expected an object with colorKeys and alphaKeys, found array"},
        {R"({"mode": "smooth"})", "mode: expected \"blend\" or \"fixed\", found string \"smooth\""},
        {R"({"mode": 1})", "mode: expected a string, found number 1"},
        {R"({"colours": []})", "unknown field \"colours\" (allowed: mode, colorKeys, alphaKeys)"},
        {R"({"colorKeys": {}})", "colorKeys: expected a list, found object"},
        {R"({"colorKeys": [[1.5, 1, 1, 1]]})",
         "colorKeys[0][0]: expected a number from 0 to 1, found number 1.5"},
        {R"({"colorKeys": [[0, 1, 1]]})", "colorKeys[0]: expected [time, r, g, b], found array"},
        {R"({"colorKeys": [{"time": 0, "color": [1, 2, 0]}]})",
         "colorKeys[0].color[1]: expected a number from 0 to 1"},
        {R"({"colorKeys": [{"time": 0, "color": "red"}]})",
         "colorKeys[0].color: expected [r, g, b], found string"},
        {R"({"colorKeys": [{"time": 0}]})", "colorKeys[0].color: is missing"},
        {R"({"colorKeys": [true]})", "colorKeys[0]: a key must be an array or an object, found boolean true"},
        {R"({"alphaKeys": [[0, 1], [0.5, -1]]})",
         "alphaKeys[1][1]: expected a number from 0 to 1, found number -1"},
        {R"({"alphaKeys": [{"alpha": 1}]})", "alphaKeys[0].time: is missing"},
        {R"({"alphaKeys": [{"time": "x", "alpha": 1}]})",
         "alphaKeys[0].time: expected a number, found string"},
        {R"({"alphaKeys": [{"time": 0, "alpha": 1, "a": 1}]})", "alphaKeys[0]: unknown field \"a\""},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        auto g = Gradient::FromJson(nlohmann::json::parse(text), &error);
        EXPECT_FALSE(g) << text;
        // A substring match lets the full message carry more than the expected part, as with the
        // color[1] case, whose expected text leaves out the value found.
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
    }
}
