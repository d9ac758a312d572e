// Inputs the fuzz targets (fuzz/) found faults with, kept so the faults stay fixed.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputScript.h"
#include "engine/physics/PolygonShapes.h"
#include "engine/render/RenderTypes.h"

namespace {

struct Refused {
    const char* text;
    const char* error;  // a part of the one-line error
};

// Numbers beyond a double ("1e400") made the JSON reader throw out_of_range, which escaped the loaders.
TEST(FuzzRegression, InputScriptRefusesNumbersBeyondADouble) {
    const Refused cases[] = {
        {R"([{"t": 1e400, "key": "back"}])", "replay.json: not valid JSON: number overflow"},
        {R"([{"t": 0, "touch": [-1e400, 5]}])", "replay.json: not valid JSON: number overflow"},
        {R"([{"t": 0, "key": "left", "hold": 1e400}])", "replay.json: not valid JSON: number overflow"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(eng::InputScript::Parse(c.text, "replay.json", &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(FuzzRegression, AnimationClipRefusesNumbersBeyondADouble) {
    const Refused cases[] = {
        {R"({"length": 1e400, "tracks": []})", "anim/hop.json: not valid JSON: number overflow"},
        {R"({"tracks": [{"path": "", "property": "active", "keys": [[0, -1e999]]}]})",
         "anim/hop.json: not valid JSON: number overflow"},
        {R"({"tracks": [], "events": [{"time": 1e400, "name": "E"}]})",
         "anim/hop.json: not valid JSON: number overflow"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(eng::AnimationClip::Parse(c.text, "anim/hop.json", &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

// A looping clip with a tiny length: the lap count of one advance overflowed a long (undefined) and the
// loop would have run for ages. An advance over more than kMaxLapsPerAdvance laps now fires each event once.
TEST(FuzzRegression, LoopingClipWithATinyLengthFiresBoundedEvents) {
    struct Case {
        const char* clip;
        float from, to;
        int atLeast, atMost;
    };
    const Case cases[] = {
        {R"({"loop": true, "length": 1e-30, "tracks": [], "events": [{"time": 0, "name": "E"}]})", 0, 1, 1,
         1},
        {R"({"loop": true, "length": 0.001, "tracks": [], "events": [{"time": 0, "name": "E"}]})", 0.5f, 100,
         1, 1},
        {R"({"loop": true, "length": 1, "tracks": [], "events": [{"time": 0.5, "name": "E"}]})", 3e30f,
         3.1e30f, 1, 1},
        // Within the bound every lap still fires: laps 0, 1 and 2; 500 laps of 0.01 s.
        {R"({"loop": true, "length": 1, "tracks": [], "events": [{"time": 0, "name": "E"}]})", 0, 2.5f, 3, 3},
        {R"({"loop": true, "length": 0.01, "tracks": [], "events": [{"time": 0.005, "name": "E"}]})", 0, 5,
         500, 500},
    };
    for (const auto& c : cases) {
        std::string error;
        auto clip = eng::AnimationClip::Parse(c.clip, "anim/loop.json", &error);
        ASSERT_TRUE(clip) << error;
        int fired = 0;
        clip->EventsBetween(c.from, c.to, [&](const eng::AnimationEvent&) { ++fired; });
        EXPECT_GE(fired, c.atLeast) << c.clip << " " << c.from << ".." << c.to;
        EXPECT_LE(fired, c.atMost) << c.clip << " " << c.from << ".." << c.to;
    }
}

// A line so long that its length overflowed gave NaN gradient colours, and NaN went through std::clamp into
// a float-to-byte conversion (undefined). NaN colours now give 0.
TEST(FuzzRegression, VertexColoursThatAreNotNumbersBecomeZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    eng::Vertex2D v = eng::Vertex2D::Make({0, 0}, {0, 0}, eng::Color{nan, 2.0f, -1.0f, 0.5f});
    EXPECT_EQ(v.r, 0);
    EXPECT_EQ(v.g, 255);
    EXPECT_EQ(v.b, 0);
    EXPECT_EQ(v.a, 128);
}

TEST(FuzzRegression, LineWhoseLengthOverflowsStillBuildsAndRenders) {
    const char* kScenes[] = {
        R"({"objects": [{"name": "L", "components": [{"type": "LineRenderer",
            "positions": [[0, 0], [1, 0], [0, -3e33]], "startColor": "#FFFFFFFF", "endColor": "#000000FF"}]}]})",
        R"({"objects": [{"name": "L", "components": [{"type": "LineRenderer", "loop": true,
            "positions": [[-3e38, 0], [3e38, 0], [0, 3e38]]}]}]})",
    };
    eng::Log::SetEcho(false);
    for (const char* text : kScenes) {
        eng::World w;
        eng::World::SetCurrent(&w);
        std::string error;
        EXPECT_TRUE(eng::SceneLoader::LoadDocument(w, eng::Json::parse(text), "scenes/line.json", &error))
            << error;
        for (int i = 0; i < 3; ++i) w.Frame(0.02f);
        EXPECT_NE(w.Find("L"), nullptr);
        eng::World::SetCurrent(nullptr);
    }
    eng::Log::SetEcho(true);
}

// Sampling a looping clip at an infinite time gave NaN from Repeat, and a curve evaluated at NaN read past
// its last key (every comparison with NaN fails, so the search ran off the end).
TEST(FuzzRegression, CurvesAndClipsTakeTimesThatAreNotNumbers) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const eng::AnimationCurve curves[] = {
        eng::AnimationCurve({{0, 1, 0, 0}}),
        eng::AnimationCurve::Linear(0, 1, 2, 5),
        eng::AnimationCurve({{-1, 3, 0, 0}, {0, 4, 0, 0}, {1, 6, 0, 0}}),
    };
    for (const auto& c : curves) EXPECT_EQ(c.Evaluate(nan), c.keys().front().value);

    std::string error;
    auto clip = eng::AnimationClip::Parse(
        R"({"loop": true, "length": 2e37, "tracks": [{"path": "a/b", "property": "active", "keys": [[0, 1]]}],
            "events": [{"time": 0, "name": "E"}]})",
        "anim/long.json", &error);
    ASSERT_TRUE(clip) << error;
    for (float t : {inf, -inf, nan}) {
        EXPECT_EQ(clip->LocalTime(t), 0.0f) << t;
        clip->Sample(t, [&](const std::string&, eng::AnimProperty, float v) { EXPECT_EQ(v, 1.0f) << t; });
    }
}

// A box collider moved 9e31 units out: Box2D's hull sums overflowed and it asserted (abort). Such pieces
// are now refused before Box2D sees them; far but sane ones still build.
TEST(FuzzRegression, PolygonPiecesBox2DCannotTakeAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::vector<eng::Vec2> points;
        bool built;
    };
    const Case cases[] = {
        {{{-1, 8.9e31f}, {1, 8.9e31f}, {1, 8.9e31f + 0.5f}, {-1, 8.9e31f + 0.5f}}, false},
        {{{-1e30f, -1e30f}, {1e30f, -1e30f}, {0, 1e30f}}, false},
        {{{0, 0}, {1, 0}, {nan, 1}}, false},
        {{{0, 0}, {inf, 0}, {0, 1}}, false},
        {{{0, 0}, {1, 0}, {2, 0}}, false},  // a line, no area
        {{{-1, -0.25f}, {1, -0.25f}, {1, 0.25f}, {-1, 0.25f}}, true},
        {{{1e5f - 1, 1e5f}, {1e5f + 1, 1e5f}, {1e5f + 1, 1e5f + 0.5f}, {1e5f - 1, 1e5f + 0.5f}}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<b2Shape>> shapes;
        EXPECT_EQ(eng::PolygonShapes::AppendConvex(c.points, shapes), c.built) << c.points[0].x;
        EXPECT_EQ(shapes.size(), c.built ? 1u : 0u);
    }
}

// A rotation of 1e83 became an infinite angle, and Box2D asserted on the body made for the object's
// collider (abort). Single-number rotations and scales beyond a float are now refused like the list forms.
TEST(FuzzRegression, SceneRefusesRotationsAndScalesBeyondAFloat) {
    const Refused cases[] = {
        {R"({"objects": [{"name": "Wall", "rotation": 1e83, "components": [{"type": "BoxCollider2D"}]}]})",
         "rotation"},
        {R"({"objects": [{"name": "Wall", "rotation": -1e39}]})", "rotation"},
        {R"({"objects": [{"name": "Wall", "scale": 1e39, "components": [{"type": "BoxCollider2D"}]}]})",
         "scale"},
    };
    eng::Log::SetEcho(false);
    for (const auto& c : cases) {
        eng::World w;
        eng::World::SetCurrent(&w);
        std::string error;
        EXPECT_FALSE(eng::SceneLoader::LoadDocument(w, eng::Json::parse(c.text), "scenes/wall.json", &error))
            << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find("expected a finite number"), std::string::npos) << error;
        EXPECT_EQ(w.Find("Wall"), nullptr);
        eng::World::SetCurrent(nullptr);
    }
    eng::Log::SetEcho(true);
}

}  // namespace
