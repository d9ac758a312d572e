/*
 * Turns clip names into loaded clips and moves the device on at the end of each frame. A lookup
 * tries the clips added in code, then the results kept from earlier asset lookups, and only then
 * the asset files.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/core/Log.h"
#include "engine/data/Assets.h"

namespace eng {

AudioSystem::AudioSystem(AudioDevice::Options options) : device_(AudioDevice::Open(options)) {}

// The other methods use device_ without a null check, so a null argument is replaced by a silent
// device.
AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device)
    : device_(device ? std::move(device) : AudioDevice::OpenSilent()) {}

void AudioSystem::OnFrameEnd(World& w) {
    device_->Update(w.time().unscaledDeltaTime);
}

std::shared_ptr<const AudioClip> AudioSystem::Clip(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    // Asked before byAsset_, so a clip added in code wins over an asset of the same name, even
    // after an earlier lookup failed.
    if (auto c = clips_.Find(nameOrPath)) return c;
    if (auto it = byAsset_.find(nameOrPath); it != byAsset_.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    if (auto path = Assets::Find(nameOrPath))
        // A silent device only needs a clip's length: every clip keeps just its header.
        clip = AudioClip::Open(*path, device_->IsSilent() ? 0.0f : kStreamAboveSeconds);
    else
        Log::Error("audio: no clip \"" + nameOrPath + "\"");
    byAsset_[nameOrPath] = clip;  // a missing clip is reported once
    return clip;
}

void AudioSystem::Preload(const std::string& nameOrPath) {
    if (device_->IsSilent()) return;
    if (auto clip = Clip(nameOrPath)) device_->Prepare(clip);
}

}  // namespace eng
