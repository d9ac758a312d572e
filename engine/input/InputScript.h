#pragma once
// Input scripts (--input / --record): a JSON array of timed events, one finger, three keys, UI presses and
// the window's focus.
//   {"t": 1.5, "touch": [540, 300]}      the finger goes down there, or moves there if already down
//   {"t": 2.0, "release": true}          the finger lifts
//   {"t": 3.0, "key": "back"}            a tap: the key is held for one frame
//   {"t": 3.0, "key": "left", "hold": 0.5}   held until game time 3.5 (at least one frame)
//   {"t": 4.0, "press": "btn_pause"}     a tap on the centre of the active UI element of that name, found
//                                        when the time comes (a log line and no tap when there is none)
//   {"t": 5.0, "focus": false}           the window loses its focus (true: gets it back)
// Keys: "back", "left", "right". Positions are screen pixels, origin bottom-left; times are game seconds
// since the run began and never decrease from one entry to the next.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputState.h"
#include "engine/input/PressResolver.h"

namespace eng {

struct InputEvent {
    enum class Kind { Touch, Release, Key, Press, Focus };
    float t = 0;
    Kind kind = Kind::Touch;
    Vec2 position;                  // Touch
    InputKey key = InputKey::Back;  // Key
    double hold = 0;                // Key: seconds held; 0 = a one-frame tap
    std::string press;              // Press: the object name of the UI element
    bool focus = true;              // Focus: whether the window has it from now on
    bool operator==(const InputEvent&) const = default;
};

struct InputScript {
    std::vector<InputEvent> events;

    // nullopt on a malformed script; `error` gets one line naming the file and the JSON path, e.g.
    // "replay.json: [3].hold: expected a number at least 0, found number -1".
    static std::optional<InputScript> Parse(std::string_view text, std::string_view fileName,
                                            std::string* error = nullptr);
    static std::optional<InputScript> Load(const std::filesystem::path& path, std::string* error = nullptr);

    // The JSON array, one entry per line; times and positions read back to the same floats.
    std::string ToText() const;
    // Writes through a temporary file and a rename.
    bool Save(const std::filesystem::path& path, std::string* error = nullptr) const;
};

// Plays a script into the input state, one call per frame after InputState::BeginFrame().
class InputScriptPlayer {
public:
    static constexpr int kFingerId = 0;
    // Presses tap with their own finger, so a press never lifts the script's finger in mid-drag.
    static constexpr int kPressFingerId = 1;
    // Times within this of an event's time count as reached (hand-written times vs. summed frame times).
    static constexpr double kTimeTolerance = 1e-4;

    explicit InputScriptPlayer(InputScript script);
    // Applies, in order, every event with t <= gameTime not yet applied, and lifts keys whose tap or hold is
    // over. gameTime should advance every frame (time since the run began, not paused by time scale 0).
    // Presses find their point through `presses` when their time comes; without one, none is found.
    void Apply(float gameTime, InputState& state, PressResolver* presses = nullptr);
    // Every event applied and every key it pressed released.
    bool Finished() const;

private:
    struct HeldKey {
        bool held = false;
        double releaseAt = 0;
        long downFrame = 0;
    };
    InputScript script_;
    size_t next_ = 0;
    long frame_ = 0;
    HeldKey keys_[kInputKeyCount];
};

}  // namespace eng
