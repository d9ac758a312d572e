#include "engine/audio/OpenAlStream.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {

OpenAlStream::OpenAlStream(std::shared_ptr<OpenAlContext> context, ALuint source,
                           std::shared_ptr<const AudioClip> clip)
    : context_(std::move(context)), source_(source), clip_(std::move(clip)) {
    std::string error;
    decoder_ = AudioDecoder::Open(clip_->StreamFile(), &error);
    if (!decoder_ || decoder_->Channels() != clip_->Channels() ||
        decoder_->SampleRate() != clip_->SampleRate()) {
        Log::Error("audio: cannot stream clip '" + clip_->StreamFile().string() +
                   "': " + (decoder_ ? "the file changed" : error));
        decoder_.reset();
        failed_ = true;
        return;
    }
    framesPerBuffer_ = std::max<int64_t>(1, std::llround(kBufferSeconds * clip_->SampleRate()));
    pcm_.resize(static_cast<size_t>(framesPerBuffer_ * clip_->Channels()));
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
    context_->RemoveStream(this);
    if (failed_) return;
    context_->Bind();
    UnqueueAll();
    alDeleteBuffers(kBuffers, buffers_.data());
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

bool OpenAlStream::Fill(ALuint buffer) {
    if (ended_) return false;
    int64_t frames = 0;
    while (frames < framesPerBuffer_) {
        const int64_t got =
            decoder_->Read(pcm_.data() + frames * clip_->Channels(), framesPerBuffer_ - frames);
        if (got < 0) {
            Log::Error("audio: cannot stream clip '" + clip_->StreamFile().string() +
                       "': " + decoder_->Error());
            ended_ = true;
            break;
        }
        frames += got;
        if (got > 0) continue;
        // The end of the file: start over when looping, otherwise this was the last part.
        if (!loop_ || !decoder_->Rewind()) {
            ended_ = true;
            break;
        }
    }
    if (frames == 0) return false;
    const auto index =
        static_cast<size_t>(std::find(buffers_.begin(), buffers_.end(), buffer) - buffers_.begin());
    bufferFrames_[index] = frames;
    alBufferData(buffer, clip_->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm_.data(),
                 static_cast<ALsizei>(frames * clip_->Channels() * static_cast<int64_t>(sizeof(int16_t))),
                 clip_->SampleRate());
    alSourceQueueBuffers(source_, 1, &buffer);
    free_.erase(std::find(free_.begin(), free_.end(), buffer));
    return true;
}

void OpenAlStream::Start() {
    if (failed_) return;
    context_->Bind();
    UnqueueAll();
    alSourcei(source_, AL_LOOPING, AL_FALSE);  // looping is done by rewinding the file, not the queue
    started_ = true;
    paused_ = false;
    ended_ = false;
    framesDone_ = 0;
    if (!decoder_->Rewind()) {
        Log::Error("audio: cannot rewind clip '" + clip_->StreamFile().string() + "'");
        started_ = false;
        return;
    }
    bool any = false;
    for (int i = 0; i < kStartBuffers && !free_.empty(); ++i) any = Fill(free_.front()) || any;
    if (any)
        alSourcePlay(source_);
    else
        started_ = false;
}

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
    paused_ = true;
}

void OpenAlStream::Resume() {
    if (!paused_) return;
    context_->Bind();
    paused_ = false;
    alSourcePlay(source_);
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
    if (!free_.empty()) Fill(free_.front());
    ALint state = AL_STOPPED, queued = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED) {
        if (queued > 0)
            alSourcePlay(source_);  // ran dry during a long frame: carry on from the refilled buffers
        else
            started_ = false;  // played to its end
    }
}

bool OpenAlStream::Active() const {
    if (!started_) return false;
    if (!ended_) return true;
    context_->Bind();
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state != AL_STOPPED;
}

float OpenAlStream::Time() const {
    if (!Active()) return 0.0f;
    context_->Bind();
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    const int64_t frames = (framesDone_ + offset) % clip_->FrameCount();
    return static_cast<float>(static_cast<double>(frames) / clip_->SampleRate());
}

}  // namespace eng
