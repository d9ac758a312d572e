#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using eng::InputKey;
using eng::InputScript;
using eng::InputScriptPlayer;
using eng::InputState;
using eng::TouchPhase;

namespace {
// Plays a script over `frames` frames of 1/60 s (summed in float, as the frame loop does) and returns the
// frames (1-based) in which `key` was held.
std::vector<int> HeldFrames(const char* text, InputKey key, int frames, std::vector<int>* pressed = nullptr) {
    std::string error;
    auto script = InputScript::Parse(text, "test.json", &error);
    EXPECT_TRUE(script) << error;
    if (!script) return {};
    InputScriptPlayer player(*script);
    InputState state;
    std::vector<int> held;
    float t = 0;
    for (int f = 1; f <= frames; ++f) {
        t += 1.0f / 60.0f;
        state.BeginFrame();
        player.Apply(t, state);
        if (state.KeyHeld(key)) held.push_back(f);
        if (pressed && state.KeyPressed(key)) pressed->push_back(f);
    }
    EXPECT_TRUE(player.Finished());
    return held;
}
}  // namespace

TEST(InputScriptPlayer, BackTapHoldsOneFrameAndHoldKeepsItDown) {
    std::vector<int> pressed;
    // Frame 6 is at t = 0.1; 0.1 s of hold is six frames.
    auto held = HeldFrames(R"([{"t": 0.1, "key": "back"}, {"t": 0.5, "key": "back", "hold": 0.1}])",
                           InputKey::Back, 50, &pressed);
    EXPECT_EQ(held, (std::vector<int>{6, 30, 31, 32, 33, 34, 35}));
    EXPECT_EQ(pressed, (std::vector<int>{6, 30}));

    // A hold shorter than a frame still holds one frame; taps on consecutive frames stay two presses.
    EXPECT_EQ(HeldFrames(R"([{"t": 0.05, "key": "left", "hold": 0.001}])", InputKey::Left, 10),
              (std::vector<int>{3}));
    pressed.clear();
    EXPECT_EQ(HeldFrames(R"([{"t": 0.05, "key": "right"}, {"t": 0.0667, "key": "right"}])", InputKey::Right,
                         10, &pressed),
              (std::vector<int>{3, 5}));
    EXPECT_EQ(pressed, (std::vector<int>{3, 5}));
}

TEST(InputScriptPlayer, TouchGoesDownMovesAndLifts) {
    auto script = InputScript::Parse(R"([{"t": 0, "touch": [100, 50]}, {"t": 0.03, "touch": [110, 50]},
                                         {"t": 0.05, "release": true}])",
                                     "t.json");
    ASSERT_TRUE(script);
    InputScriptPlayer player(*script);
    InputState s;
    std::vector<std::string> seen;
    float t = 0;
    for (int f = 0; f < 5; ++f, t += 1.0f / 60.0f) {
        s.BeginFrame();
        player.Apply(t, s);
        seen.push_back(s.touchCount() ? std::string(eng::TouchPhaseName(s.touches()[0].phase)) + " " +
                                            std::to_string(int(s.touches()[0].position.x))
                                      : "none");
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Began 100", "Stationary 100", "Moved 110", "Ended 110", "none"}));
    EXPECT_EQ(s.touchCount(), 0);
}

TEST(InputScript, MalformedScriptsGiveOneLineNamingFileEntryAndField) {
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"t": 0, "touch": [1, 2]},)", "run.json: not valid JSON: "},
        {R"([{"t": 1e400, "touch": [1, 2]}])", "run.json: not valid JSON: number overflow parsing '1e400'"},
        {R"({"t": 0})", "run.json: expected a JSON array of events, found object"},
        {R"([3])", "run.json: [0]: expected an object, found number 3"},
        {R"([{"touch": [1, 2]}])", "run.json: [0].t: is missing"},
        {R"([{"t": "soon", "release": true}])", "run.json: [0].t: expected a number, found string \"soon\""},
        {R"([{"t": 1e300, "release": true}])", "run.json: [0].t: expected a number a float can hold"},
        {R"([{"t": -1, "release": true}])", "run.json: [0].t: expected a number at least 0, found number -1"},
        {R"([{"t": 2, "release": true}, {"t": 1, "release": true}])",
         "run.json: [1].t: 1 is earlier than the entry before (2)"},
        {R"([{"t": 0}])", "run.json: [0]: needs one of \"touch\", \"release\" or \"key\""},
        {R"([{"t": 0, "touch": [1, 2], "key": "back"}])", "run.json: [0]: has more than one of"},
        {R"([{"t": 0, "touch": [1]}])", "run.json: [0].touch: expected [x, y] in pixels, found array"},
        {R"([{"t": 0, "touch": [1, "y"]}])", "run.json: [0].touch[1]: expected a number, found string \"y\""},
        {R"([{"t": 0, "touch": {"x": 1, "y": 2}}])",
         "run.json: [0].touch: expected [x, y] in pixels, found object"},
        {R"([{"t": 0, "release": false}])", "run.json: [0].release: must be true"},
        {R"([{"t": 0, "release": 1}])", "run.json: [0].release: expected a boolean, found number 1"},
        {R"([{"t": 0, "release": true}, {"t": 0, "key": "escape"}])",
         "run.json: [1].key: expected \"back\", \"left\" or \"right\", found string \"escape\""},
        {R"([{"t": 0, "key": "back", "hold": -0.5}])",
         "run.json: [0].hold: expected a number at least 0, found number -0.5"},
        {R"([{"t": 0, "key": "back", "hold": "long"}])",
         "run.json: [0].hold: expected a number, found string"},
        {R"([{"t": 0, "touch": [1, 2], "hold": 1}])", "run.json: [0]: \"hold\" is only for keys"},
        {R"([{"t": 0, "tuch": [1, 2]}])",
         "run.json: [0]: unknown field \"tuch\" (allowed: t, touch, release, key, hold)"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(text, "run.json", &error)) << text;
        EXPECT_EQ(error.rfind(message, 0), 0u) << text << " gave: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/run.json", &error));
    EXPECT_EQ(error, "/nonexistent/run.json: cannot be read: does not exist");

    auto empty = InputScript::Parse("[]", "empty.json", &error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->events.empty());
}
