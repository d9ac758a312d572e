#include "engine/audio/OpenAlAudioVoice.h"

namespace eng {

OpenAlAudioVoice::OpenAlAudioVoice(std::shared_ptr<OpenAlContext> context, ALuint source)
    : context_(std::move(context)), source_(source) {
    context_->Bind();
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    ApplyVolume();
    ApplyPitch();
    ApplyLoop();
}

OpenAlAudioVoice::~OpenAlAudioVoice() {
    context_->Bind();
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
}

void OpenAlAudioVoice::Play() {
    context_->Bind();
    // Rewind first: alSourcePlay alone would resume a paused source instead of starting over.
    alSourceRewind(source_);
    if (!HasPlayableClip()) return;
    ALint buffer = 0;
    alGetSourcei(source_, AL_BUFFER, &buffer);
    if (buffer != 0) alSourcePlay(source_);  // 0 when the clip could not be uploaded
}

void OpenAlAudioVoice::Stop() {
    context_->Bind();
    alSourceStop(source_);
}

void OpenAlAudioVoice::Pause() {
    if (GetState() == State::Playing) alSourcePause(source_);
}

void OpenAlAudioVoice::Resume() {
    if (GetState() == State::Paused) alSourcePlay(source_);
}

AudioVoice::State OpenAlAudioVoice::GetState() const {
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
    if (GetState() == State::Stopped) return 0.0f;
    ALfloat seconds = 0.0f;
    alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlAudioVoice::ApplyClip() {
    ALuint buffer = context_->BufferFor(Clip());
    context_->Bind();
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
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
    alSourcei(source_, AL_LOOPING, Loop() ? AL_TRUE : AL_FALSE);
}

}  // namespace eng
