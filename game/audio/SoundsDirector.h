#pragma once
// The music playlist and every named sound effect, over a fixed pool of ten effect players; one saved switch
// turns all sound on or off.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/audio/Music.h"

class SoundsDirector : public eng::Component {
public:
    static constexpr int kEffectPlayers = 10;

    std::vector<Music> musics;
    std::string c_splash;
    std::string c_splash_generator;
    std::string c_end_point;
    std::string c_check_point;
    std::string c_portal;
    std::string c_bubl_dead;
    std::string c_star;
    std::string c_lock;
    std::string c_open_item;
    std::string c_click;
    std::string c_flip_world;
    std::vector<eng::Ref<eng::AudioSource>> as_sounds;
    eng::Ref<eng::AudioSource> as_music;
    Music music_current;
    float volume_music = 1.0f;
    bool sound_on = true;

    // The application-wide one (the first awake), or null in scenes without sound.
    static SoundsDirector* Instance();
    // Plays through the application-wide one, when there is one.
    static void PlayIfAny(const std::string& key);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void PLay(const std::string& key);
    void SetVolumeMusic(float volume, float dt);
    bool IsSoundOn() const { return sound_on; }
    void TurnSound(bool on);
    void startMusic();
    void PlayMusic(const Music& music);
    void turnNextMusic();
    eng::AudioSource* _GetAudioPlayer();

private:
    eng::Routine ChangeVolume(float target, float step);

    eng::RoutineHandle nextMusic_{};
    eng::RoutineHandle volumeChange_{};
};
