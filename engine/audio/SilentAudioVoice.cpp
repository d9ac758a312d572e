/*
 * Runs playback as a small state machine over a clock that only Advance moves, and only while
 * playing. A voice lists itself by raw pointer, so its destructor must take it out again.
 */
#include "engine/audio/SilentAudioVoice.h"

#include <algorithm>
#include <cmath>

namespace eng {

SilentAudioVoice::SilentAudioVoice(std::weak_ptr<Registry> registry) : registry_(std::move(registry)) {
    if (auto r = registry_.lock()) r->push_back(this);
}

SilentAudioVoice::~SilentAudioVoice() {
    if (auto r = registry_.lock()) r->erase(std::remove(r->begin(), r->end(), this), r->end());
}

void SilentAudioVoice::Play() {
    time_ = 0.0;
    state_ = HasPlayableClip() ? State::Playing : State::Stopped;
}

void SilentAudioVoice::Stop() {
    state_ = State::Stopped;
    time_ = 0.0;
}

void SilentAudioVoice::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void SilentAudioVoice::Resume() {
    if (state_ == State::Paused) state_ = State::Playing;
}

void SilentAudioVoice::Advance(float dtSeconds) {
    // The negated test refuses a NaN step too.
    if (state_ != State::Playing || !(dtSeconds > 0.0f)) return;
    const double length = Clip()->Length();
    time_ += static_cast<double>(dtSeconds) * Pitch();
    if (time_ < length) return;
    if (Loop()) {
        // Keeps the overshoot: a 2 s loop reaching 2.3 s goes on from 0.3 s.
        time_ = std::fmod(time_, length);
    } else {
        Stop();
    }
}

}  // namespace eng
