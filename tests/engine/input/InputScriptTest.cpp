/*
 * Checks input scripts from text to effect: JSON is parsed into timed events, written back with
 * ToText, and played into an InputState one frame at a time. The playing tests share one loop:
 * BeginFrame drops the last frame's edges, Apply brings in what is due at time t, and then the
 * state is read. Results are compared as whole lists of frames, so an event one frame early or
 * late fails. Presses also need a resolver that turns a name into a point.
 */
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/engine/LogCapture.h"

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
    // EXPECT_TRUE only records the failure, and ASSERT_TRUE cannot be used in a function that
    // returns a value, so this return is what keeps the dereference below from an empty result.
    if (!script) return {};
    InputScriptPlayer player(*script);
    InputState state;
    std::vector<int> held;
    float t = 0;
    for (int f = 1; f <= frames; ++f) {
        // Time moves on before the frame, so frame f runs at about f/60 s and nothing runs at t =
        // 0. The touch and press tests below add the step after the frame instead and start at 0.
        t += 1.0f / 60.0f;
        state.BeginFrame();
        player.Apply(t, state);
        if (state.KeyHeld(key)) held.push_back(f);
        if (pressed && state.KeyPressed(key)) pressed->push_back(f);
    }
    // Part of each call: `frames` has to be large enough for the whole script to play out.
    EXPECT_TRUE(player.Finished());
    return held;
}
}  // namespace

TEST(InputScriptPlayer, BackTapHoldsOneFrameAndHoldKeepsItDown) {
    std::vector<int> pressed;
    // Frame 6 is at t = 0.1; 0.1 s of hold is six frames.
    auto held = HeldFrames(R"([{"t": 0.1, "key": "back"}, {"t": 0.5, "key": "back", "hold": 0.1}])",
                           InputKey::Back, 50, &pressed);
    // 0.5 s is frame 30, so a hold of six frames covers 30 to 35. The press edge shows only in the
    // first frame of each hold.
    EXPECT_EQ(held, (std::vector<int>{6, 30, 31, 32, 33, 34, 35}));
    EXPECT_EQ(pressed, (std::vector<int>{6, 30}));

    // A hold shorter than a frame still holds one frame; taps on consecutive frames stay two presses.
    EXPECT_EQ(HeldFrames(R"([{"t": 0.05, "key": "left", "hold": 0.001}])", InputKey::Left, 10),
              (std::vector<int>{3}));
    // HeldFrames appends and does not empty the list, so 6 and 30 would still be in front.
    pressed.clear();
    // 0.0667 is a hair later than frame 4 (4/60 = 0.06667), so the second tap comes due in frame
    // 5. The key is up in frame 4, which makes it two presses.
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
    // The frames run at 0, 0.0167, 0.0333, 0.05 and 0.0667 s: the move due at 0.03 lands in the
    // third and the release due at 0.05 in the fourth.
    for (int f = 0; f < 5; ++f, t += 1.0f / 60.0f) {
        s.BeginFrame();
        player.Apply(t, s);
        seen.push_back(s.touchCount() ? std::string(eng::TouchPhaseName(s.touches()[0].phase)) + " " +
                                            std::to_string(int(s.touches()[0].position.x))
                                      : "none");
    }
    // The release has no point of its own, so the ended touch keeps the x of the last move.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Began 100", "Stationary 100", "Moved 110", "Ended 110", "none"}));
    EXPECT_EQ(s.touchCount(), 0);
}

TEST(InputScript, PressEventsParseAndWriteBack) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {R"([{"t": 1.5, "press": "btn_pause"}])", {"btn_pause"}},
        {R"([{"press": "a", "t": 0}, {"t": 0, "press": "a"}])", {"a", "a"}},
        {R"([{"t": 2, "press": "say \"hi\" \\ \u00e9"}])", {"say \"hi\" \\ \u00e9"}},
        {R"([{"t": 0, "press": " "}])", {" "}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto script = InputScript::Parse(c.text, "run.json", &error);
        ASSERT_TRUE(script) << c.text << ": " << error;
        std::vector<std::string> names;
        for (const auto& e : script->events) {
            EXPECT_EQ(e.kind, eng::InputEvent::Kind::Press) << c.text;
            names.push_back(e.press);
        }
        EXPECT_EQ(names, c.names) << c.text;
        // Quotes and backslashes in a name must be escaped again on the way out, or this second
        // parse fails.
        auto again = InputScript::Parse(script->ToText(), "again.json", &error);
        ASSERT_TRUE(again) << script->ToText() << ": " << error;
        EXPECT_EQ(again->events, script->events) << script->ToText();
    }
    // Pins the exact layout: one event to a line, indented by one space, with a newline at the
    // end.
    InputScript written;
    eng::InputEvent press;
    press.t = 1.5f;
    press.kind = eng::InputEvent::Kind::Press;
    press.press = "btn_play";
    written.events.push_back(press);
    EXPECT_EQ(written.ToText(), "[\n {\"t\": 1.5, \"press\": \"btn_play\"}\n]\n");
}

TEST(InputScriptPlayer, FocusEventsLetGoOfEverythingAndWriteBack) {
    auto script = InputScript::Parse(
        R"([{"t": 0, "touch": [10, 20]}, {"t": 0, "key": "left", "hold": 5},
            {"t": 0.05, "focus": false}, {"t": 0.1, "focus": true}])",
        "run.json");
    ASSERT_TRUE(script);
    auto again = InputScript::Parse(script->ToText(), "again.json");
    ASSERT_TRUE(again) << script->ToText();
    EXPECT_EQ(again->events, script->events);
    EXPECT_NE(script->ToText().find("\"focus\": false"), std::string::npos);

    // The 5 s hold outlasts the eight frames, so Left can only go up because focus is lost.
    // Getting focus back in frame 6 (t = 0.1) brings back neither the key nor the finger.
    InputScriptPlayer player(*script);
    InputState s;
    std::vector<std::string> seen;
    for (int f = 0; f < 8; ++f) {
        s.BeginFrame();
        player.Apply(f / 60.0f, s);
        seen.push_back(std::string(s.HasFocus() ? "H" : "-") + (s.FocusLost() ? "L" : "-") +
                       (s.FocusGained() ? "G" : "-") + " touches " + std::to_string(s.touchCount()) +
                       (s.KeyHeld(InputKey::Left) ? " left" : ""));
    }
    // Frame 3 (t = 0.05) loses focus: the finger lifts (Ended for a frame) and the held key goes up.
    EXPECT_EQ(seen, (std::vector<std::string>{"H-- touches 1 left", "H-- touches 1 left",
                                              "H-- touches 1 left", "-L- touches 1", "--- touches 0",
                                              "--- touches 0", "H-G touches 0", "H-- touches 0"}));
}

namespace {
// Answers presses from a fixed table and counts the questions.
struct TablePresses : eng::PressResolver {
    // Searched from the front, so the first of two equal names wins.
    std::vector<std::pair<std::string, eng::Vec2>> table;
    std::vector<std::string> asked;
    std::optional<eng::Vec2> PressPoint(std::string_view name) override {
        // Kept as a string of its own, since a view does not keep the text behind it alive. Names
        // that are not found are noted too.
        asked.emplace_back(name);
        for (const auto& [n, p] : table)
            if (n == name) return p;
        return std::nullopt;
    }
};
}  // namespace

TEST(InputScriptPlayer, PressTapsWhereTheResolverSaysWhenItsTimeComes) {
    auto script = InputScript::Parse(R"([{"t": 0, "touch": [5, 5]}, {"t": 0.03, "press": "ok"},
                                         {"t": 0.05, "press": "gone"}])",
                                     "t.json");
    ASSERT_TRUE(script);
    TablePresses presses;
    presses.table = {{"ok", {200, 300}}};
    InputScriptPlayer player(*script);
    InputState s;
    LogCapture log;
    std::vector<std::string> seen;
    float t = 0;
    for (int f = 0; f < 6; ++f, t += 1.0f / 60.0f) {
        s.BeginFrame();
        player.Apply(t, s, &presses);
        // Presses have a finger id of their own, so this lookup tells the tap from the touch that
        // has been down since t = 0.
        const eng::Touch* p = s.FindTouch(InputScriptPlayer::kPressFingerId);
        seen.push_back(p ? std::string(eng::TouchPhaseName(p->phase)) + " " +
                               std::to_string(int(p->position.x)) + "," + std::to_string(int(p->position.y))
                         : "none");
        // The script's own finger stays down through the presses.
        const eng::Touch* own = s.FindTouch(InputScriptPlayer::kFingerId);
        ASSERT_TRUE(own);
        EXPECT_NE(own->phase, TouchPhase::Ended);
    }
    // A press is a tap: Began in the frame where it comes due, Ended in the next, then gone. "ok"
    // is due at 0.03, so it begins in the third frame (0.0333).
    EXPECT_EQ(seen,
              (std::vector<std::string>{"none", "none", "Began 200,300", "Ended 200,300", "none", "none"}));
    // Each press is asked about once, when it is due; a name without an answer is not tried again
    // in the later frames.
    EXPECT_EQ(presses.asked, (std::vector<std::string>{"ok", "gone"}));
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"input: no active UI element \"gone\" to press at t=0.05"}));
    EXPECT_TRUE(player.Finished());

    // Without a resolver a press finds nothing: one line, no touch.
    auto alone = InputScript::Parse(R"([{"t": 0, "press": "btn_play"}])", "t.json");
    ASSERT_TRUE(alone);
    InputScriptPlayer bare(*alone);
    InputState s2;
    // The line about "gone" is still in the capture and would spoil the comparison below.
    log.lines.clear();
    for (int f = 0; f < 2; ++f) {
        s2.BeginFrame();
        bare.Apply(f / 60.0f, s2);
        EXPECT_EQ(s2.touchCount(), 0);
    }
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"input: no active UI element \"btn_play\" to press at t=0"}));
}

TEST(InputScript, MalformedScriptsGiveOneLineNamingFileEntryAndField) {
    // Each pair is a script and the start of its error. 1e400 is too big even for a double, so the
    // JSON parser refuses it; 1e300 fits a double but not a float (at most about 3.4e38), so it is
    // refused later, as a bad t.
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
        {R"([{"t": 0}])",
         "run.json: [0]: needs one of \"touch\", \"release\", \"key\", \"press\" or \"focus\""},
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
         "run.json: [0]: unknown field \"tuch\" (allowed: t, touch, release, key, press, focus, hold)"},
        {R"([{"t": 0, "focus": "no"}])", "run.json: [0].focus: expected a boolean, found string"},
        {R"([{"t": 0, "focus": false, "touch": [1, 2]}])", "run.json: [0]: has more than one of"},
        {R"([{"t": 0, "focus": false, "hold": 1}])", "run.json: [0]: \"hold\" is only for keys"},
        {R"([{"t": 0, "press": ""}])",
         "run.json: [0].press: expected the object name of a UI element, found"},
        {R"([{"t": 0, "press": 3}])",
         "run.json: [0].press: expected the object name of a UI element, found number 3"},
        {R"([{"t": 0, "press": null}])", "run.json: [0].press: expected the object name of a UI element"},
        {R"([{"t": 0, "press": ["btn_play"]}])", "run.json: [0].press: expected the object name of a UI"},
        {R"([{"t": 0, "press": "btn_play", "touch": [1, 2]}])", "run.json: [0]: has more than one of"},
        {R"([{"t": 0, "press": "btn_play", "key": "back"}])", "run.json: [0]: has more than one of"},
        {R"([{"t": 0, "press": "btn_play", "release": true}])", "run.json: [0]: has more than one of"},
        {R"([{"t": 0, "press": "btn_play", "hold": 1}])", "run.json: [0]: \"hold\" is only for keys"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(text, "run.json", &error)) << text;
        // rfind from position 0 can match only at the very start, so this is a starts-with test.
        EXPECT_EQ(error.rfind(message, 0), 0u) << text << " gave: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::string error;
    // A file that cannot be read gives the same kind of line, led by its path.
    EXPECT_FALSE(InputScript::Load("/nonexistent/run.json", &error));
    EXPECT_EQ(error, "/nonexistent/run.json: cannot be read: does not exist");

    // No events is a valid script, so callers must tell an empty script from a failed parse.
    auto empty = InputScript::Parse("[]", "empty.json", &error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->events.empty());
}
