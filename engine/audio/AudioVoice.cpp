/*
 * Stores each setting before calling the backend's hook, so that the hook can read the new value
 * through the getters.
 */
#include "engine/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>

namespace eng {

void AudioVoice::SetClip(std::shared_ptr<const AudioClip> clip) {
    Stop();
    clip_ = std::move(clip);
    ApplyClip();
}

void AudioVoice::SetVolume(float volume) {
    // NaN would pass through clamp unchanged, so it is caught first.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioVoice::SetPitch(float pitch) {
    pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
    ApplyPitch();
}

void AudioVoice::SetLoop(bool loop) {
    loop_ = loop;
    ApplyLoop();
}

}  // namespace eng
