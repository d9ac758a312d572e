#include "engine/input/InputRecorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using eng::InputKey;
using eng::InputRecorder;
using eng::InputScript;
using eng::InputScriptPlayer;
using eng::InputState;

namespace {

// What the game can see of one frame, compared field by field (Describe() covers touches and buttons).
std::vector<std::string> RunFrames(const std::vector<std::function<void(InputState&)>>& frames,
                                   InputScriptPlayer* player, InputRecorder* recorder) {
    InputState s;
    std::vector<std::string> seen;
    float t = 0;
    for (const auto& frame : frames) {
        t += 1.0f / 60.0f;
        s.BeginFrame();
        if (player)
            player->Apply(t, s);
        else
            frame(s);
        if (recorder) recorder->Observe(t, s);
        std::string line = "touches [";
        for (const auto& touch : s.touches())
            line += std::to_string(touch.fingerId) + " " + std::to_string(touch.position.x) + "," +
                    std::to_string(touch.position.y) + " " + eng::TouchPhaseName(touch.phase) + "; ";
        line += "]";
        for (int k = 0; k < eng::kInputKeyCount; ++k) {
            auto key = static_cast<InputKey>(k);
            line += std::string(" ") + eng::InputKeyName(key) + (s.KeyHeld(key) ? "H" : "-") +
                    (s.KeyPressed(key) ? "P" : "-") + (s.KeyReleased(key) ? "R" : "-");
        }
        line += std::string(" focus ") + (s.HasFocus() ? "H" : "-") + (s.FocusLost() ? "L" : "-") +
                (s.FocusGained() ? "G" : "-");
        seen.push_back(line);
    }
    return seen;
}

}  // namespace

TEST(InputRecorder, RecordedInputReplaysToTheSameFrames) {
    std::vector<std::function<void(InputState&)>> frames(90, [](InputState&) {});
    auto at = [&](int f, std::function<void(InputState&)> fn) { frames[f] = std::move(fn); };
    at(2, [](InputState& s) { s.TouchDown(0, {100.25f, 700.1f}); });
    for (int f = 3; f <= 5; ++f)
        at(f, [f](InputState& s) { s.TouchMove(0, {100.25f + 13.37f * f, 700.1f}); });
    // frames 6..8 stationary, then a last move and the lift in one frame
    at(9, [](InputState& s) {
        s.TouchMove(0, {333.3f, 444.4f});
        s.TouchUp(0);
    });
    // a tap that lifts between two polls, and the back key tapped at the same time
    at(12, [](InputState& s) {
        s.TouchDown(0, {1, 2});
        s.TouchUp(0);
        s.SetKey(InputKey::Back, true);
        s.SetKey(InputKey::Back, false);
    });
    at(16, [](InputState& s) { s.SetKey(InputKey::Back, true); });
    at(20, [](InputState& s) {
        s.SetKey(InputKey::Left, true);
        s.TouchDown(0, {900, 10});
    });
    at(26, [](InputState& s) { s.SetKey(InputKey::Back, false); });
    at(40, [](InputState& s) { s.SetKey(InputKey::Left, false); });
    at(41, [](InputState& s) { s.SetKey(InputKey::Right, true); });
    at(42, [](InputState& s) { s.SetKey(InputKey::Right, false); });
    at(60, [](InputState& s) { s.TouchMove(0, {901.5f, 10}); });
    // the window loses its focus (letting go of the finger, as SDL input does) and gets it back
    at(70, [](InputState& s) {
        s.ReleaseAll();
        s.SetFocus(false);
    });
    at(75, [](InputState& s) { s.SetFocus(true); });
    at(80, [](InputState& s) { s.TouchDown(0, {5, 5}); });
    // still held when the recording ends: the right key and the finger
    at(88, [](InputState& s) { s.SetKey(InputKey::Right, true); });

    InputRecorder recorder;
    auto original = RunFrames(frames, nullptr, &recorder);

    auto path =
        std::filesystem::temp_directory_path() / ("glorbit_record_" + std::to_string(getpid()) + ".json");
    std::string error;
    ASSERT_TRUE(recorder.Save(path, &error)) << error;
    auto script = InputScript::Load(path, &error);
    std::filesystem::remove(path);
    ASSERT_TRUE(script) << error;

    InputScriptPlayer player(*script);
    auto replayed = RunFrames(frames, &player, nullptr);
    ASSERT_EQ(replayed.size(), original.size());
    for (size_t f = 0; f < original.size(); ++f) EXPECT_EQ(replayed[f], original[f]) << "frame " << f;

    // Only changes are written: 1 down + 3 moves + move + release, tap down/up, down + 1 move + release,
    // down; 5 keys; focus lost and regained.
    size_t touches = 0, keys = 0, focus = 0;
    for (const auto& e : script->events)
        (e.kind == eng::InputEvent::Kind::Key     ? keys
         : e.kind == eng::InputEvent::Kind::Focus ? focus
                                                  : touches)++;
    EXPECT_EQ(touches, 12u);
    EXPECT_EQ(keys, 5u);
    EXPECT_EQ(focus, 2u);
}
