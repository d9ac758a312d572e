/*
 * Moves every registered voice's clip time on at each update, unless the device is paused; the
 * voices enter themselves in the registry it hands them.
 */
#include "engine/audio/SilentAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace eng {

SilentAudioDevice::SilentAudioDevice() : voices_(std::make_shared<SilentAudioVoice::Registry>()) {}

std::unique_ptr<AudioVoice> SilentAudioDevice::CreateVoice() {
    return std::make_unique<SilentAudioVoice>(voices_);
}

void SilentAudioDevice::Update(float dtSeconds) {
    if (paused_) return;
    for (SilentAudioVoice* v : *voices_) v->Advance(dtSeconds);
}

void SilentAudioDevice::SetPaused(bool paused) {
    paused_ = paused;
}

void SilentAudioDevice::SetMasterVolume(float volume) {
    // NaN is caught first, since clamp would return it unchanged.
    masterVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace eng
