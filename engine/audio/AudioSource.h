#pragma once
// A sound player on an object: one voice of the world's audio device playing a clip with its own volume,
// pitch and looping. The clip is named by its asset path ("sounds/click.wav") or by a name added to the
// AudioSystem's clips.
#include <memory>
#include <string>

#include "engine/audio/AudioVoice.h"
#include "engine/core/Component.h"

namespace eng {

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Setters apply at once to a playing sound; a new clip stops the current one.
    void SetClip(const std::string& name);
    void SetVolume(float v);
    void SetPitch(float p);
    void SetLoop(bool l);

    // Starts the clip from its beginning (also when already playing).
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip; 0 when stopped.
    float time() const;
    // Length of the clip in seconds; 0 without a playable clip.
    float clipLength() const;

private:
    void EnsureVoice();
    void LoadClip();

    std::unique_ptr<AudioVoice> voice_;
    std::string loaded_;
};

}  // namespace eng
