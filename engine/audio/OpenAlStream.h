#pragma once
// Plays a streamed clip on one OpenAL source: a few short buffers are queued ahead and refilled once per
// frame as the source finishes them. Opening and decoding the file run on the context's standing worker, one
// buffer at a time, so the frame only hands finished buffers to OpenAL (starting a track included).
#include <AL/al.h>

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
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

    // The source stays owned by its voice; the stream only queues buffers on it. A file that no longer opens
    // gives one log line (when it first plays) and a stream that never plays.
    OpenAlStream(std::shared_ptr<OpenAlContext> context, ALuint source,
                 std::shared_ptr<const AudioClip> clip);
    ~OpenAlStream();
    OpenAlStream(const OpenAlStream&) = delete;
    OpenAlStream& operator=(const OpenAlStream&) = delete;

    // From the first frame, also when already playing. The sound begins once the first buffer is decoded,
    // a frame or so later; the stream counts as playing from here.
    void Start();
    void Stop();
    void Pause();
    void Resume();
    void SetLoop(bool loop) { loop_ = loop; }
    // Queues what the worker decoded, starts the next buffer's decoding, and restarts the source if it ran
    // dry (a frame longer than the queued sound). Called once per frame by the device.
    void Pump();

    // Started and not yet past its end (a source waiting for its first buffer or one that ran dry counts as
    // playing: Pump starts it).
    bool Active() const;
    bool Paused() const { return Active() && paused_; }
    // Seconds into the clip.
    float Time() const;

private:
    // One buffer's worth of decoded sound, made on the worker.
    struct Part {
        std::vector<int16_t> pcm;
        int64_t frames = 0;
        bool ended = false;  // the clip has nothing more to give
        std::string error;
    };
    struct Job {
        AudioDecoder* decoder;
        int64_t frames;
        bool loop, rewind;
    };
    static Part Decode(Job job);
    void Launch(bool rewind);
    // Waits for a decoding still running and drops its result.
    void Drain();
    void Queue(Part part);
    void UnqueueAll();

    std::shared_ptr<OpenAlContext> context_;
    ALuint source_;
    std::shared_ptr<const AudioClip> clip_;
    std::unique_ptr<AudioDecoder> decoder_;  // only touched by the worker while a job runs
    std::future<Part> job_;
    std::array<ALuint, kBuffers> buffers_{};
    std::array<int64_t, kBuffers> bufferFrames_{};
    std::vector<ALuint> free_;  // buffers not queued on the source
    int64_t framesPerBuffer_ = 0;
    int64_t framesDone_ = 0;  // frames of the buffers already played and unqueued since Start
    bool loop_ = false;
    bool started_ = false;
    bool ended_ = false;  // the last part has been queued (never when looping)
    bool paused_ = false;
    bool failed_ = false;
};

}  // namespace eng
