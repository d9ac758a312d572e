/*
 * Plays a music playlist and short named effects through audio sources that the component adds to
 * its own object. Awake claims the shared instance and preloads the effects; Start builds the
 * sources and schedules the first track for 1.2 seconds later. From then on, each track that
 * starts sets a timer of its own length, and that timer picks the next one at random. sound_on
 * gates both music and effects, and TurnSound stores it in GD.
 */
#include "game/audio/SoundsDirector.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "game/core/DobComponentExtension.h"
#include "game/persistence/GD.h"

REGISTER_COMPONENT(SoundsDirector, FIELD(musics), FIELD(c_splash), FIELD(c_splash_generator),
                   FIELD(c_end_point), FIELD(c_check_point), FIELD(c_portal), FIELD(c_bubl_dead),
                   FIELD(c_star), FIELD(c_lock), FIELD(c_open_item), FIELD(c_click), FIELD(c_flip_world),
                   FIELD(volume_music))

namespace {
eng::Ref<SoundsDirector> g_instance;

// Each named effect: its clip, its volume, and its pitch (the base, plus the step times a random whole number
// below `pitchSteps`; nothing drawn when that is 0).
struct Effect {
    const char* key;
    std::string SoundsDirector::*clip;
    float volume = 1, pitch = 1, pitchStep = 0;
    int pitchSteps = 0;
};
const Effect kEffects[] = {
    {"splash", &SoundsDirector::c_splash, 0.4f, 1.0f, 0.05f, 12},
    {"end_point", &SoundsDirector::c_end_point},
    {"check_point", &SoundsDirector::c_check_point},
    {"splash_generator", &SoundsDirector::c_splash_generator, 0.8f, 1.0f, 0.1f, 5},
    {"portal", &SoundsDirector::c_portal, 0.8f, 0.85f, 0.1f, 3},
    {"bubl_deal", &SoundsDirector::c_bubl_dead, 0.9f, 0.9f},
    {"star", &SoundsDirector::c_star, 0.9f, 1.1f},
    {"lock", &SoundsDirector::c_lock, 0.9f},
    {"open_item", &SoundsDirector::c_open_item, 0.9f},
    {"click", &SoundsDirector::c_click, 0.6f},
    {"flip_world", &SoundsDirector::c_flip_world, 0.65f},
};
}  // namespace

SoundsDirector* SoundsDirector::Instance() {
    return g_instance.get();
}

void SoundsDirector::PlayIfAny(const std::string& key) {
    if (SoundsDirector* s = Instance()) s->PLay(key);
}

void SoundsDirector::Awake() {
    // The first director to wake keeps the shared slot; a later one still runs but is not what
    // Instance() returns.
    if (!g_instance) g_instance = ref<SoundsDirector>();
    // Decoded and handed to the device while the scene loads: a first splash mid-play then only starts.
    auto& audio = eng::AudioSystem::Of(world());
    for (const Effect& e : kEffects)
        if (!(this->*e.clip).empty()) audio.Preload(this->*e.clip);
}

void SoundsDirector::OnDestroy() {
    // Only the holder clears the slot, so destroying a second director leaves the shared one
    // reachable.
    if (g_instance.get() == this) g_instance.reset();
}

void SoundsDirector::Start() {
    if (musics.empty())
        eng::Log::Warning("sounds director: the playlist is empty");
    else
        music_current = musics[0];
    sound_on = GD::Instance().sound_on;
    // Until the pool is filled here, _GetAudioPlayer returns null and PLay does nothing.
    as_sounds.clear();
    for (int i = 0; i < kEffectPlayers; ++i)
        as_sounds.push_back(gameObject().AddComponent<eng::AudioSource>()->ref<eng::AudioSource>());
    as_music = gameObject().AddComponent<eng::AudioSource>()->ref<eng::AudioSource>();
    as_music->SetVolume(volume_music * music_current.volume);
    // Read the tracks' headers now, while the scene loads, so a track starting mid-play only starts its
    // stream.
    auto& audio = eng::AudioSystem::Of(world());
    for (const Music& m : musics) audio.Clip(m.clip);
    DobComponentExtension::InvokeDelayed(
        this, [this] { startMusic(); }, 1.2f);
}

eng::AudioSource* SoundsDirector::_GetAudioPlayer() {
    for (auto& p : as_sounds)
        if (p && !p->isPlaying()) return p.get();
    // All busy: the first one is cut off.
    return as_sounds.empty() ? nullptr : as_sounds.front().get();
}

void SoundsDirector::PLay(const std::string& key) {
    if (!sound_on) return;
    eng::AudioSource* player = _GetAudioPlayer();
    if (!player) return;
    const Effect* e = nullptr;
    for (const Effect& candidate : kEffects)
        if (key == candidate.key) e = &candidate;
    if (!e) return;
    float pitch = e->pitch;
    // For "splash" the draw is 0 to 11, so the pitch runs from 1.0 to 1.0 + 0.05 * 11 = 1.55;
    // repeated hits then do not sound identical.
    if (e->pitchSteps > 0) pitch += e->pitchStep * static_cast<float>(eng::Rand().Range(0, e->pitchSteps));
    player->SetClip(this->*e->clip);
    player->SetLoop(false);
    player->SetVolume(e->volume);
    player->SetPitch(pitch);
    player->Play();
    eng::Trace::Write("sound", {{"name", key}});
}

void SoundsDirector::TurnSound(bool on) {
    sound_on = on;
    GD& gd = GD::Instance();
    // Saved before anything is played or stopped, so the choice is already stored when the sources
    // react.
    gd.sound_on = on;
    gd.Save();
    if (on) {
        startMusic();
        return;
    }
    // A pending track timer is left running here: if it fires while sound is off, turnNextMusic
    // returns at once, and if sound comes back first, PlayMusic cancels it.
    for (auto& p : as_sounds)
        if (p) p->Stop();
    if (as_music) as_music->Stop();
}

void SoundsDirector::startMusic() {
    if (!musics.empty()) PlayMusic(musics[0]);
}

void SoundsDirector::PlayMusic(const Music& music) {
    // Recorded even when sound is off, because SetVolumeMusic scales its target by this track's
    // own volume.
    music_current = music;
    if (!sound_on || !as_music) return;
    as_music->SetLoop(false);
    as_music->SetVolume(music.volume);
    as_music->SetClip(music.clip);
    as_music->Play();
    // Drops the timer of the track being replaced; otherwise two timers would run and each would
    // go on starting tracks.
    StopRoutine(nextMusic_);
    float length = as_music->clipLength();
    if (length <= 0) {
        // A missing track would otherwise chain a new pick every frame.
        eng::Log::Error("sounds director: track \"" + music.clip + "\" has no length; the playlist stops");
        return;
    }
    nextMusic_ = DobComponentExtension::InvokeDelayed(
        this, [this] { turnNextMusic(); }, length);
}

void SoundsDirector::turnNextMusic() {
    if (!sound_on || musics.empty()) return;
    // The draw covers the whole playlist, the current track included, so a track can follow
    // itself.
    Music next = musics[static_cast<size_t>(eng::Rand().Range(0, static_cast<int>(musics.size())))];
    PlayMusic(next);
}

void SoundsDirector::SetVolumeMusic(float volume, float dt) {
    // A newer request replaces a fade in progress, so two routines never set the volume against
    // each other.
    StopRoutine(volumeChange_);
    if (!as_music) return;
    float target = volume * music_current.volume;
    if (dt == 0) {
        as_music->SetVolume(target);
        return;
    }
    // Volume change per second: from 0.3 to a target of 0.8 over dt = 2 gives 0.25. The sign tells
    // ChangeVolume which side of the target counts as past it.
    float step = (target - as_music->volume) / dt;
    volumeChange_ = StartRoutine(ChangeVolume(target, step));
}

eng::Routine SoundsDirector::ChangeVolume(float target, float step) {
    float c = as_music->volume;
    for (;;) {
        if (std::fabs(target - c) <= 0.1f) co_return;
        // A long frame can carry c past the whole window around the target: stop at the target then.
        if ((step > 0 && c > target) || (step < 0 && c < target)) {
            if (as_music) as_music->SetVolume(target);
            co_return;
        }
        // The source can go away while the routine waits for the next frame, so the reference is
        // tested on every pass.
        if (!as_music) co_return;
        as_music->SetVolume(c);
        co_await eng::next_frame();
        c += step * eng::Time::deltaTime();
    }
}
