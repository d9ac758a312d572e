#pragma once
// The world's sound output: owns the audio device and the loaded clips, and moves the device on once per
// frame with the real frame time. Silent when the program runs headless (and in tests, by default).
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioClipCache.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/World.h"

namespace eng {

class AudioSystem : public WorldSystem {
public:
    // Asset files longer than this (music) are streamed while they play instead of decoded when loaded, so
    // starting a track never holds up a frame and headless runs never decode one.
    static constexpr float kStreamAboveSeconds = 5.0f;

    explicit AudioSystem(AudioDevice::Options options = {.headless = true});
    explicit AudioSystem(std::unique_ptr<AudioDevice> device);

    int order() const override { return 50; }
    void OnFrameEnd(World& w) override;

    AudioDevice& Device() { return *device_; }
    // Clips added in code (tests, generated tones) are found here by name.
    AudioClipCache& Clips() { return clips_; }
    // A clip by name (added to Clips) or by asset path ("sounds/click.wav"); loaded once (long files, and
    // every file when the device is silent, only read as far as their header). nullptr (logged once) when it
    // cannot be found or read.
    std::shared_ptr<const AudioClip> Clip(const std::string& nameOrPath);
    // Loads a clip and readies it on the device ahead of its first play (while a scene loads, say). Nothing
    // on a silent device, where a clip's first play only reads its header.
    void Preload(const std::string& nameOrPath);

    // The world's system, made (silent) on first use.
    static AudioSystem& Of(World& w) { return *w.EnsureSystem<AudioSystem>(); }

private:
    std::unique_ptr<AudioDevice> device_;
    AudioClipCache clips_;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> byAsset_;
};

}  // namespace eng
