#pragma once
// Plays a streamed clip on one OpenAL source: a few short buffers are decoded ahead and refilled once per
// frame as the source finishes them, at most one buffer a frame, so no frame decodes more than a quarter of
// a second of sound (starting a track included).
#include <AL/al.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/OpenAlContext.h"

namespace eng {

class OpenAlStream {
public:
    static constexpr int kBuffers = 4;
    // Each buffer holds this much sound, so about a second is queued ahead of the source.
    static constexpr double kBufferSeconds = 0.25;
    // Decoded when a clip starts; the rest follow one a frame.
    static constexpr int kStartBuffers = 1;

    // The source stays owned by its voice; the stream only queues buffers on it. A file that no longer opens
    // gives one log line and a stream that never plays.
    OpenAlStream(std::shared_ptr<OpenAlContext> context, ALuint source,
                 std::shared_ptr<const AudioClip> clip);
    ~OpenAlStream();
    OpenAlStream(const OpenAlStream&) = delete;
    OpenAlStream& operator=(const OpenAlStream&) = delete;

    // From the first frame, also when already playing.
    void Start();
    void Stop();
    void Pause();
    void Resume();
    void SetLoop(bool loop) { loop_ = loop; }
    // Refills the buffers the source has finished and restarts it if it ran dry (a frame longer than the
    // queued sound). Called once per frame by the device.
    void Pump();

    // Started and not yet past its end (a source that ran dry counts as playing: Pump restarts it).
    bool Active() const;
    bool Paused() const { return Active() && paused_; }
    // Seconds into the clip.
    float Time() const;

private:
    // Decodes the next part of the clip into buffer; false when the clip has nothing more to give.
    bool Fill(ALuint buffer);
    void UnqueueAll();

    std::shared_ptr<OpenAlContext> context_;
    ALuint source_;
    std::shared_ptr<const AudioClip> clip_;
    std::unique_ptr<AudioDecoder> decoder_;
    std::array<ALuint, kBuffers> buffers_{};
    std::array<int64_t, kBuffers> bufferFrames_{};
    std::vector<ALuint> free_;  // buffers not queued on the source
    std::vector<int16_t> pcm_;
    int64_t framesPerBuffer_ = 0;
    int64_t framesDone_ = 0;  // frames of the buffers already played and unqueued since Start
    bool loop_ = false;
    bool started_ = false;
    bool ended_ = false;  // the decoder has given its last frame (never when looping)
    bool paused_ = false;
    bool failed_ = false;
};

}  // namespace eng
