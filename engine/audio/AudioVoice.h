#pragma once
// One playing sound: a clip with its own volume, pitch and looping. Made by an AudioDevice; on OpenAL each
// voice is one source, on the silent backend it only keeps time, so both report the same state.
#include <memory>

#include "engine/audio/AudioClip.h"

namespace eng {

class AudioVoice {
public:
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 8.0f;

    enum class State { Stopped, Playing, Paused };

    virtual ~AudioVoice() = default;
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // Changing the clip stops the voice (a sound never switches clips mid-play). nullptr leaves it silent.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    // Gain, clamped to 0..1.
    void SetVolume(float volume);
    float Volume() const { return volume_; }
    // Playback speed (and so frequency), clamped to kMinPitch..kMaxPitch; 2 plays a clip in half its length.
    void SetPitch(float pitch);
    float Pitch() const { return pitch_; }
    void SetLoop(bool loop);
    bool Loop() const { return loop_; }

    // Starts the clip from its beginning, also when it is already playing or paused. Without a clip (or with
    // an empty one) nothing plays.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // Pause keeps the position; Resume continues from it. Both do nothing in the other states.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual State GetState() const = 0;
    bool IsPlaying() const { return GetState() == State::Playing; }
    bool IsPaused() const { return GetState() == State::Paused; }
    // Seconds into the clip (in clip time: pitch 2 covers one second of clip in half a second); 0 when
    // stopped.
    virtual float Time() const = 0;

protected:
    AudioVoice() = default;
    bool HasPlayableClip() const { return clip_ && clip_->FrameCount() > 0; }
    // Backend hooks, called after the stored value changed.
    virtual void ApplyClip() = 0;
    virtual void ApplyVolume() = 0;
    virtual void ApplyPitch() = 0;
    virtual void ApplyLoop() = 0;

private:
    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
};

}  // namespace eng
