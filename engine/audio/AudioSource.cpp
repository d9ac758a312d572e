/*
 * Plays a clip, named by a string field, through a single voice made on first need. The fields
 * hold the wanted settings, and the setters also pass them to an existing voice. Play sends them
 * all again, so values written straight to the fields take effect then.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"

namespace eng {

REGISTER_COMPONENT(AudioSource, FIELD(clip), FIELD(volume), FIELD(pitch), FIELD(loop), FIELD(playOnAwake))

void AudioSource::Awake() {
    EnsureVoice();
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
    // The voice is kept, so a later Play can reuse it and its clip.
    if (voice_) voice_->Stop();
}

void AudioSource::OnDestroy() {
    voice_.reset();
}

void AudioSource::EnsureVoice() {
    if (!voice_) voice_ = AudioSystem::Of(world()).Device().CreateVoice();
}

void AudioSource::LoadClip() {
    EnsureVoice();
    // A name that gave no clip last time is looked up again, since the voice is still empty.
    if (loaded_ == clip && voice_->Clip()) return;
    loaded_ = clip;
    voice_->SetClip(AudioSystem::Of(world()).Clip(clip));
}

void AudioSource::SetClip(const std::string& name) {
    clip = name;
    LoadClip();
}

void AudioSource::SetVolume(float v) {
    volume = v;
    if (voice_) voice_->SetVolume(v);
}

void AudioSource::SetPitch(float p) {
    pitch = p;
    if (voice_) voice_->SetPitch(p);
}

void AudioSource::SetLoop(bool l) {
    loop = l;
    if (voice_) voice_->SetLoop(l);
}

void AudioSource::Play() {
    // Otherwise LoadClip would make a new voice after OnDestroy had released the old one.
    if (IsDestroyed()) return;
    LoadClip();
    voice_->SetVolume(volume);
    voice_->SetPitch(pitch);
    voice_->SetLoop(loop);
    voice_->Play();
}

void AudioSource::Stop() {
    if (voice_) voice_->Stop();
}

bool AudioSource::isPlaying() const {
    return voice_ && voice_->IsPlaying();
}

float AudioSource::time() const {
    return voice_ ? voice_->Time() : 0.0f;
}

float AudioSource::clipLength() const {
    if (!voice_ || !voice_->Clip()) return 0.0f;
    return voice_->Clip()->Length();
}

}  // namespace eng
