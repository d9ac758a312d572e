#pragma once
// The sound output. Open() gives OpenAL Soft when a device can be opened, otherwise (headless runs, machines
// without a sound card) a silent backend that keeps the same voice state and time, so game code never checks.
#include <memory>
#include <string>

#include "engine/audio/AudioVoice.h"

namespace eng {

class AudioDevice {
public:
    struct Options {
        bool headless = false;  // never touch a real device
    };
    // Never fails: falls back to the silent backend with one log line saying why.
    static std::unique_ptr<AudioDevice> Open(const Options& options);
    // The device to play through, given what OpenOpenAl gave (opened ahead on another thread, say): the
    // silent backend when that is nothing. Logs which, like Open.
    static std::unique_ptr<AudioDevice> Choose(std::unique_ptr<AudioDevice> openAl);
    static std::unique_ptr<AudioDevice> OpenSilent();
    // OpenAL only; nullptr (and a log line) when no device or context can be made.
    static std::unique_ptr<AudioDevice> OpenOpenAl();

    virtual ~AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    virtual bool IsSilent() const = 0;
    // For logs: "silent" or the OpenAL device's name.
    virtual std::string Name() const = 0;
    // A stopped voice with no clip. Voices may outlive the device; they then stay silent.
    virtual std::unique_ptr<AudioVoice> CreateVoice() = 0;
    // Once per frame with the real (unscaled) frame time: the silent backend advances its voices, ending
    // non-looping ones at the clip's end; OpenAL frees the data of clips nobody holds any more.
    virtual void Update(float dtSeconds) = 0;
    // Overall gain on top of every voice's volume, 0..1.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;
    // Holds every sound where it is (a full-screen ad, a lost focus) until resumed; voices keep their state.
    virtual void SetPaused(bool paused) = 0;
    virtual bool Paused() const = 0;
    // Readies a decoded clip for its first play (OpenAL: its upload), so that the play itself is cheap.
    virtual void Prepare(const std::shared_ptr<const AudioClip>& clip) { (void)clip; }

protected:
    AudioDevice() = default;
};

}  // namespace eng
