/*
 * Turns the input state of successive frames into a script of timed events. Observe must run once
 * per frame, because it finds changes by comparing with what it kept from the previous call and
 * tells taps by counting frames. It follows one finger at a time, and Script completes the result
 * with keys that are still down.
 */
#include "engine/input/InputRecorder.h"

#include <algorithm>

namespace eng {

namespace {
InputEvent TouchEvent(float t, Vec2 p) {
    InputEvent e;
    e.t = t;
    e.kind = InputEvent::Kind::Touch;
    e.position = p;
    return e;
}
InputEvent ReleaseEvent(float t) {
    InputEvent e;
    e.t = t;
    e.kind = InputEvent::Kind::Release;
    return e;
}
}  // namespace

void InputRecorder::AddKey(InputKey key, const KeyRecord& rec, double hold,
                           std::vector<InputEvent>& out) const {
    InputEvent e;
    // The event carries the time of the press although it is added at the release, so the event
    // list is not in time order until Script sorts it.
    e.t = rec.downAt;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    e.hold = hold;
    out.push_back(e);
}

void InputRecorder::Observe(float gameTime, const InputState& state) {
    ++frame_;
    lastTime_ = gameTime;

    bool justReleased = false;
    if (tracking_) {
        const Touch* t = state.FindTouch(fingerId_);
        if (!t) {
            // Gone without an Ended phase (the state was cleared).
            events_.push_back(ReleaseEvent(gameTime));
            tracking_ = false;
            justReleased = true;
        } else {
            // A resting finger adds no events. On the frame it ends, a last move is recorded
            // before the release, both with the same time.
            if (!(t->position == lastPosition_)) {
                events_.push_back(TouchEvent(gameTime, t->position));
                lastPosition_ = t->position;
            }
            if (t->phase == TouchPhase::Ended) {
                events_.push_back(ReleaseEvent(gameTime));
                tracking_ = false;
                justReleased = true;
            }
        }
    }
    // The played finger cannot lift and land in one frame: a finger still down when the recorded one lifts
    // is taken up from the next frame on.
    if (!tracking_ && !justReleased) {
        for (const Touch& t : state.touches()) {
            if (t.phase == TouchPhase::Ended) continue;
            tracking_ = true;
            fingerId_ = t.fingerId;
            lastPosition_ = t.position;
            events_.push_back(TouchEvent(gameTime, t.position));
            break;
        }
    }

    for (int i = 0; i < kInputKeyCount; ++i) {
        KeyRecord& k = keys_[i];
        bool held = state.KeyHeld(static_cast<InputKey>(i));
        if (held && !k.down) {
            k = {true, gameTime, frame_};
        } else if (!held && k.down) {
            // Down for exactly one frame is a tap; otherwise the time it was held.
            double hold = frame_ == k.downFrame + 1 ? 0.0 : double(gameTime) - double(k.downAt);
            // Pressed in frame 10 and found up in frame 11 gives a hold of 0; found up in frame
            // 13, it gives the game time between the two.
            AddKey(static_cast<InputKey>(i), k, hold, events_);
            k.down = false;
        }
    }

    if (state.FocusLost() || state.FocusGained()) {
        InputEvent e;
        e.t = gameTime;
        e.kind = InputEvent::Kind::Focus;
        // If focus was lost and gained within one frame, a single event records the gain.
        e.focus = state.FocusGained();
        events_.push_back(e);
    }
}

InputScript InputRecorder::Script() const {
    InputScript s;
    // Works on a copy and leaves the key records alone, so recording can continue afterwards.
    s.events = events_;
    for (int i = 0; i < kInputKeyCount; ++i) {
        const KeyRecord& k = keys_[i];
        if (!k.down) continue;
        // For a key still down, the hold runs to the last observed time: pressed at 2.0 and last
        // seen at 2.5 gives 0.501. A key first seen down in the latest frame counts as a tap.
        double hold = frame_ == k.downFrame ? 0.0 : double(lastTime_) - double(k.downAt) + 1e-3;
        AddKey(static_cast<InputKey>(i), k, hold, s.events);
    }
    // The sort must be stable: a touch and its release can share a time, and swapping them would
    // leave the finger down.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.t < b.t; });
    return s;
}

bool InputRecorder::Save(const std::filesystem::path& path, std::string* error) const {
    return Script().Save(path, error);
}

}  // namespace eng
