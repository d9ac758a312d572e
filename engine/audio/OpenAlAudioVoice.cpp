/*
 * Plays a clip through one OpenAL source in one of two ways, chosen in ApplyClip: a decoded clip
 * attaches its shared buffer, a streamed one gets a stream_ that queues buffers. While stream_ is
 * set, playing, pausing, state and time go through it; volume and pitch are set on the source
 * either way.
 */
#include "engine/audio/OpenAlAudioVoice.h"

namespace eng {

OpenAlAudioVoice::OpenAlAudioVoice(std::shared_ptr<OpenAlContext> context, ALuint source)
    : context_(std::move(context)), source_(source) {
    context_->Bind();
    // Placed at the listener itself and without rolloff, so distance never changes the loudness.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    // The base constructor cannot reach these hooks, so its default values are put on the source
    // here.
    ApplyVolume();
    ApplyPitch();
    ApplyLoop();
}

OpenAlAudioVoice::~OpenAlAudioVoice() {
    // The stream goes first, because its destructor still takes buffers off the source deleted
    // below.
    stream_.reset();
    context_->Bind();
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
}

void OpenAlAudioVoice::Play() {
    context_->Bind();
    if (stream_) {
        if (HasPlayableClip()) stream_->Start();
        return;
    }
    // Rewind first: alSourcePlay alone would resume a paused source instead of starting over.
    alSourceRewind(source_);
    if (!HasPlayableClip()) return;
    ALint buffer = 0;
    alGetSourcei(source_, AL_BUFFER, &buffer);
    if (buffer != 0) alSourcePlay(source_);  // 0 when the clip could not be uploaded
}

void OpenAlAudioVoice::Stop() {
    context_->Bind();
    if (stream_)
        stream_->Stop();
    else
        alSourceStop(source_);
}

void OpenAlAudioVoice::Pause() {
    if (stream_)
        stream_->Pause();
    else if (GetState() == State::Playing)
        alSourcePause(source_);
}

// alSourcePlay would restart a playing source and start a stopped one, so it is called only on a
// paused one.
void OpenAlAudioVoice::Resume() {
    if (stream_)
        stream_->Resume();
    else if (GetState() == State::Paused)
        alSourcePlay(source_);
}

AudioVoice::State OpenAlAudioVoice::GetState() const {
    // A paused stream still counts as active, so Paused is asked first.
    if (stream_)
        return stream_->Paused() ? State::Paused : stream_->Active() ? State::Playing : State::Stopped;
    context_->Bind();
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    switch (state) {
        case AL_PLAYING:
            return State::Playing;
        case AL_PAUSED:
            return State::Paused;
        default:
            return State::Stopped;
    }
}

float OpenAlAudioVoice::Time() const {
    if (stream_) return stream_->Time();
    if (GetState() == State::Stopped) return 0.0f;
    ALfloat seconds = 0.0f;
    alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
    return seconds;
}

// SetClip has already stopped the voice; OpenAL refuses to change AL_BUFFER on a source that is
// playing or paused.
void OpenAlAudioVoice::ApplyClip() {
    stream_.reset();  // takes its buffers back off the source
    context_->Bind();
    if (Clip() && Clip()->IsStreamed()) {
        // A source that holds an ordinary buffer cannot take queued ones, so the previous clip's
        // buffer is detached first.
        alSourcei(source_, AL_BUFFER, 0);
        stream_ = std::make_unique<OpenAlStream>(context_, source_, Clip());
        ApplyLoop();
        return;
    }
    // For no clip, an empty one or a failed upload this is 0, which detaches the old buffer and
    // leaves Play with nothing to start.
    ALuint buffer = context_->BufferFor(Clip());
    context_->Bind();
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
    ApplyLoop();
}

void OpenAlAudioVoice::ApplyVolume() {
    context_->Bind();
    alSourcef(source_, AL_GAIN, Volume());
}

void OpenAlAudioVoice::ApplyPitch() {
    context_->Bind();
    alSourcef(source_, AL_PITCH, Pitch());
}

void OpenAlAudioVoice::ApplyLoop() {
    context_->Bind();
    if (stream_) stream_->SetLoop(Loop());
    // A streamed clip loops by rewinding its file; looping the source would replay its queue.
    alSourcei(source_, AL_LOOPING, Loop() && !stream_ ? AL_TRUE : AL_FALSE);
}

}  // namespace eng
