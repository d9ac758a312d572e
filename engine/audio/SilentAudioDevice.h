/*
 * A device that keeps voices' time and its own settings but produces no sound. It owns the list of
 * live voices, which updates walk.
 */
#pragma once
// The backend without output: used headless and whenever no sound device opens.
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SilentAudioVoice.h"

namespace eng {

class SilentAudioDevice final : public AudioDevice {
public:
    SilentAudioDevice();

    bool IsSilent() const override { return true; }
    std::string Name() const override { return "silent"; }
    std::unique_ptr<AudioVoice> CreateVoice() override;
    void Update(float dtSeconds) override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return masterVolume_; }
    void SetPaused(bool paused) override;
    bool Paused() const override { return paused_; }

private:
    // Voices hold this list weakly, so one outliving the device finds it gone and skips
    // unregistering.
    std::shared_ptr<SilentAudioVoice::Registry> voices_;
    float masterVolume_ = 1.0f;
    bool paused_ = false;
};

}  // namespace eng
