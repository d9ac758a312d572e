#pragma once
// Sound through OpenAL Soft.
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/OpenAlContext.h"
#include "engine/audio/SilentAudioVoice.h"

namespace eng {

class OpenAlAudioDevice final : public AudioDevice {
public:
    explicit OpenAlAudioDevice(std::shared_ptr<OpenAlContext> context);

    bool IsSilent() const override { return false; }
    std::string Name() const override { return context_->DeviceName(); }
    // When OpenAL runs out of sources the voice is a silent one, so callers still see consistent state.
    std::unique_ptr<AudioVoice> CreateVoice() override;
    void Update(float dtSeconds) override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return masterVolume_; }
    void SetPaused(bool paused) override;
    bool Paused() const override { return paused_; }
    void Prepare(const std::shared_ptr<const AudioClip>& clip) override { context_->BufferFor(clip); }

    const OpenAlContext& Context() const { return *context_; }

private:
    std::shared_ptr<OpenAlContext> context_;
    std::shared_ptr<SilentAudioVoice::Registry> overflow_;
    float masterVolume_ = 1.0f;
    bool paused_ = false;
    bool warnedNoSources_ = false;
};

}  // namespace eng
