/*
 * Plays a long clip in short parts, decoded on the worker thread and queued on an OpenAL source.
 * Start launches the first part; each Pump then takes back played buffers, queues a finished part,
 * launches the next and starts the source if it stands still. At most one job is in flight, held
 * in job_, and the decoder belongs to it until its future is collected, so no lock is needed. The
 * jobs only decode; the OpenAL calls stay with the caller.
 */
#include "engine/audio/OpenAlStream.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {

OpenAlStream::OpenAlStream(std::shared_ptr<OpenAlContext> context, ALuint source,
                           std::shared_ptr<const AudioClip> clip)
    : context_(std::move(context)), source_(source), clip_(std::move(clip)) {
    // At least one frame, since a job for zero frames would bring neither sound nor an end.
    framesPerBuffer_ = std::max<int64_t>(1, std::llround(kBufferSeconds * clip_->SampleRate()));
    context_->Bind();
    alGetError();
    alGenBuffers(kBuffers, buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("audio: OpenAL has no buffers to stream clip '" + clip_->Name() + "'");
        buffers_.fill(0);
        failed_ = true;
    }
    free_.assign(buffers_.begin(), buffers_.end());
    context_->AddStream(this);
}

OpenAlStream::~OpenAlStream() {
    Drain();  // the worker may still be using the decoder
    context_->RemoveStream(this);
    // Zeroed ids mean the buffers were never made. A stream that failed because its file did not
    // open still has buffers to delete.
    if (failed_ && buffers_[0] == 0) return;
    context_->Bind();
    // OpenAL does not delete buffers that are still queued on a source.
    UnqueueAll();
    alDeleteBuffers(kBuffers, buffers_.data());
}

// Runs on the worker and fills one part, reading on past the end of the file when looping so that
// the loop has no gap. With 1000 frames wanted and 300 left, the reads give 300, then 0, then
// after a rewind the other 700. Without looping the part stays at 300 frames and is marked ended.
OpenAlStream::Part OpenAlStream::Decode(Job job) {
    Part part;
    if (job.rewind && !job.decoder->Rewind()) {
        part.error = "cannot rewind";
        part.ended = true;
        return part;
    }
    const int channels = job.decoder->Channels();
    part.pcm.resize(static_cast<size_t>(job.frames * channels));
    while (part.frames < job.frames) {
        const int64_t got =
            job.decoder->Read(part.pcm.data() + part.frames * channels, job.frames - part.frames);
        if (got < 0) {
            // Frames decoded before the error stay in the part, and Queue still plays them.
            part.error = job.decoder->Error();
            part.ended = true;
            break;
        }
        part.frames += got;
        if (got > 0) continue;
        // The end of the file: start over when looping, otherwise this was the last part.
        if (!job.loop || !job.decoder->Rewind()) {
            part.ended = true;
            break;
        }
    }
    part.pcm.resize(static_cast<size_t>(part.frames * channels));
    return part;
}

// Needs job_ to be empty: Start drains it and Pump checks it. The job copies loop_, so a later
// change counts from the next part. A newly opened decoder is at the beginning already, so rewind
// matters only for an existing one.
void OpenAlStream::Launch(bool rewind) {
    auto run = [this](auto task) { job_ = context_->worker().Post(std::move(task)); };
    if (decoder_) {
        run([job = Job{decoder_.get(), framesPerBuffer_, loop_, rewind}] { return Decode(job); });
        return;
    }
    // Opening reads the file's header pages: done on the worker with the first part.
    run([this, file = clip_->StreamFile(), channels = clip_->Channels(), rate = clip_->SampleRate(),
         first = Job{nullptr, framesPerBuffer_, loop_, false}] {
        std::string error;
        // Written on the worker, but read by the caller only after the job's future is collected,
        // which puts the two in order.
        decoder_ = AudioDecoder::Open(file, &error);
        // Queue labels the samples with the clip's channels and rate, so a file that no longer
        // matches them would play wrongly.
        if (decoder_ && (decoder_->Channels() != channels || decoder_->SampleRate() != rate)) {
            decoder_.reset();
            error = "the file changed";
        }
        if (!decoder_) {
            Part p;
            p.error = error;
            p.ended = true;
            return p;
        }
        Job job = first;
        job.decoder = decoder_.get();
        return Decode(job);
    });
}

void OpenAlStream::Drain() {
    // Waits for the job and drops its part. get also leaves job_ invalid, which is how the other
    // methods see that no job is in flight.
    if (job_.valid()) job_.get();
}

void OpenAlStream::UnqueueAll() {
    alSourceStop(source_);
    // A stopped source has played all its buffers, so every one of them can be taken back.
    ALint queued = 0;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    std::array<ALuint, kBuffers> ids{};
    if (queued > 0) alSourceUnqueueBuffers(source_, std::min<ALint>(queued, kBuffers), ids.data());
    alSourcei(source_, AL_BUFFER, 0);
    free_.assign(buffers_.begin(), buffers_.end());
}

void OpenAlStream::Queue(Part part) {
    if (!part.error.empty()) {
        Log::Error("audio: cannot stream clip '" + clip_->StreamFile().string() + "': " + part.error);
        if (!decoder_) failed_ = true;  // the file did not open: it never will
    }
    if (part.ended) ended_ = true;
    if (part.frames == 0 || free_.empty()) return;
    const ALuint buffer = free_.front();
    free_.erase(free_.begin());
    const auto index =
        static_cast<size_t>(std::find(buffers_.begin(), buffers_.end(), buffer) - buffers_.begin());
    // Kept per buffer because the last part may be shorter; Pump adds this count once the buffer
    // has played.
    bufferFrames_[index] = part.frames;
    alBufferData(buffer, clip_->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, part.pcm.data(),
                 static_cast<ALsizei>(part.pcm.size() * sizeof(int16_t)), clip_->SampleRate());
    alSourceQueueBuffers(source_, 1, &buffer);
}

// The old job has to finish first, as the new one uses the same decoder. Nothing sounds yet: the
// source starts in the first Pump that finds the part ready.
void OpenAlStream::Start() {
    if (failed_) return;
    Drain();
    context_->Bind();
    UnqueueAll();
    alSourcei(source_, AL_LOOPING, AL_FALSE);  // looping is done by rewinding the file, not the queue
    started_ = true;
    paused_ = false;
    ended_ = false;
    framesDone_ = 0;
    Launch(true);
}

// A job in flight is not waited for. With started_ false Pump leaves its part alone, and the next
// Start drops it.
void OpenAlStream::Stop() {
    if (failed_) return;
    context_->Bind();
    UnqueueAll();
    started_ = false;
    paused_ = false;
    framesDone_ = 0;
}

void OpenAlStream::Pause() {
    if (!Active() || paused_) return;
    context_->Bind();
    alSourcePause(source_);
    // Before the first part arrives there is nothing for OpenAL to pause; this flag alone then
    // holds the sound back, as Pump returns early.
    paused_ = true;
}

void OpenAlStream::Resume() {
    if (!paused_) return;
    context_->Bind();
    paused_ = false;
    ALint queued = 0;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    if (queued > 0) alSourcePlay(source_);  // else Pump starts it with the first part
}

void OpenAlStream::Pump() {
    if (failed_ || !started_ || paused_) return;
    context_->Bind();
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source_, 1, &b);
        const auto index =
            static_cast<size_t>(std::find(buffers_.begin(), buffers_.end(), b) - buffers_.begin());
        if (index >= bufferFrames_.size()) continue;
        framesDone_ += bufferFrames_[index];
        free_.push_back(b);
    }
    // A zero wait only polls, so a decode still running does not hold up the frame.
    if (job_.valid() && job_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        Queue(job_.get());
    if (failed_) {
        started_ = false;
        return;
    }
    // Comes after Queue, which may have set ended_ or used up the last free buffer.
    if (!job_.valid() && !ended_ && !free_.empty()) Launch(false);

    // OpenAL stops a source that runs out of buffers and does not restart it when more are queued.
    ALint state = AL_STOPPED, queued = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED || state == AL_INITIAL) {
        if (queued > 0)
            alSourcePlay(source_);  // the first part arrived, or the source ran dry during a long frame
        else if (ended_ && !job_.valid())
            started_ = false;  // played to its end
    }
}

bool OpenAlStream::Active() const {
    if (!started_ || failed_) return false;
    // More parts are still to come, so a source waiting for data counts as playing.
    if (!ended_) return true;
    context_->Bind();
    ALint state = AL_STOPPED, queued = 0, processed = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    // Stopped with nothing left to play: at the end (Pump has not noticed yet).
    return state == AL_PLAYING || state == AL_PAUSED || queued > processed;
}

float OpenAlStream::Time() const {
    if (!Active()) return 0.0f;
    context_->Bind();
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    // The offset counts from the first buffer still queued, and framesDone_ covers those already
    // taken off. In a looping clip of 100000 frames, 96000 done plus an offset of 6000 gives frame
    // 2000.
    const int64_t frames = (framesDone_ + offset) % clip_->FrameCount();
    return static_cast<float>(static_cast<double>(frames) / clip_->SampleRate());
}

}  // namespace eng
