/*
 * Hands out voices on OpenAL sources and, once none can be had, silent ones from the overflow_
 * registry. Update has to run every frame: it moves the silent voices on, refills the streams and
 * frees unused buffers.
 */
#include "engine/audio/OpenAlAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/OpenAlAudioVoice.h"
#include "engine/core/Log.h"

namespace eng {

OpenAlAudioDevice::OpenAlAudioDevice(std::shared_ptr<OpenAlContext> context)
    : context_(std::move(context)), overflow_(std::make_shared<SilentAudioVoice::Registry>()) {
    context_->Bind();
    alListenerf(AL_GAIN, masterVolume_);
}

std::unique_ptr<AudioVoice> OpenAlAudioDevice::CreateVoice() {
    context_->Bind();
    // Clears any older error, so the check below sees only what alGenSources did.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        if (!warnedNoSources_) Log::Warning("audio: OpenAL has no more sources; further voices are silent");
        warnedNoSources_ = true;
        return std::make_unique<SilentAudioVoice>(overflow_);
    }
    return std::make_unique<OpenAlAudioVoice>(context_, source);
}

void OpenAlAudioDevice::Update(float dtSeconds) {
    // Overflow voices have no source to keep their time, so they advance here and must stand still
    // during a pause.
    if (!paused_)
        for (SilentAudioVoice* v : *overflow_) v->Advance(dtSeconds);
    context_->PumpStreams();
    context_->ReleaseUnusedBuffers();
}

void OpenAlAudioDevice::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // Without the pause extension the sounds go on, muted.
    if (!context_->PauseDevice(paused)) {
        context_->Bind();
        alListenerf(AL_GAIN, paused ? 0.0f : masterVolume_);
    }
}

void OpenAlAudioDevice::SetMasterVolume(float volume) {
    masterVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    context_->Bind();
    // While a pause works by muting, the new volume is only stored; SetPaused(false) then applies
    // it.
    if (!paused_ || context_->CanPauseDevice()) alListenerf(AL_GAIN, masterVolume_);
}

}  // namespace eng
