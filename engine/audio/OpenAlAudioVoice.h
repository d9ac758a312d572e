#pragma once
// A voice on OpenAL: one source, not positioned (the game's sound is not spatial). A decoded clip plays from
// one shared buffer; a streamed clip through the voice's own stream of queued buffers.
#include <AL/al.h>

#include <memory>

#include "engine/audio/AudioVoice.h"
#include "engine/audio/OpenAlContext.h"
#include "engine/audio/OpenAlStream.h"

namespace eng {

class OpenAlAudioVoice final : public AudioVoice {
public:
    // The source must have been generated on the context; the voice owns it from here.
    OpenAlAudioVoice(std::shared_ptr<OpenAlContext> context, ALuint source);
    ~OpenAlAudioVoice() override;

    void Play() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    State GetState() const override;
    float Time() const override;

protected:
    void ApplyClip() override;
    void ApplyVolume() override;
    void ApplyPitch() override;
    void ApplyLoop() override;

private:
    std::shared_ptr<OpenAlContext> context_;
    ALuint source_;
    std::unique_ptr<OpenAlStream> stream_;
};

}  // namespace eng
