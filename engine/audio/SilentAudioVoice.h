#pragma once
// A voice of the silent backend: no output, but state and clip time advance as a real source's would.
#include <memory>
#include <vector>

#include "engine/audio/AudioVoice.h"

namespace eng {

class SilentAudioVoice final : public AudioVoice {
public:
    using Registry = std::vector<SilentAudioVoice*>;
    explicit SilentAudioVoice(std::weak_ptr<Registry> registry);
    ~SilentAudioVoice() override;

    void Play() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    State GetState() const override { return state_; }
    float Time() const override { return state_ == State::Stopped ? 0.0f : time_; }

    // Moves the clip time on by dt seconds of real time (scaled by the pitch).
    void Advance(float dtSeconds);

protected:
    void ApplyClip() override {}
    void ApplyVolume() override {}
    void ApplyPitch() override {}
    void ApplyLoop() override {}

private:
    std::weak_ptr<Registry> registry_;
    State state_ = State::Stopped;
    double time_ = 0.0;
};

}  // namespace eng
