#pragma once
// Records what the game saw of its input, frame by frame, as an input script (see InputScript.h) that plays
// back to the same per-frame touches and keys.
//
// One finger is recorded: the first touch in the list, followed until it lifts (then the next one down).
// Every change of its position is an event. Keys become taps (down for one frame) or holds with their
// duration. The window's focus changes are recorded as they happened.
#include <filesystem>
#include <string>

#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"

namespace eng {

class InputRecorder {
public:
    // Call once per frame after the frame's input is complete, with the same clock InputScriptPlayer gets.
    void Observe(float gameTime, const InputState& state);
    // The recording so far; keys still down are held to just past the last observed frame.
    InputScript Script() const;
    bool Save(const std::filesystem::path& path, std::string* error = nullptr) const;

private:
    struct KeyRecord {
        bool down = false;
        float downAt = 0;
        long downFrame = 0;
    };
    void AddKey(InputKey key, const KeyRecord& rec, double hold, std::vector<InputEvent>& out) const;

    std::vector<InputEvent> events_;  // in the order they were seen; keys are added when they lift
    bool tracking_ = false;
    int fingerId_ = 0;
    Vec2 lastPosition_;
    KeyRecord keys_[kInputKeyCount];
    long frame_ = 0;
    float lastTime_ = 0;
};

}  // namespace eng
