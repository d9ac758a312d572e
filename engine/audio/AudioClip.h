#pragma once
// A decoded sound: 16-bit PCM, mono or stereo, kept in memory and shared by every voice that plays it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClip {
public:
    // Decodes a WAV/OGG (anything libsndfile reads). Files with more than two channels are mixed down to
    // mono. Bad or empty files give one log line and nullptr. The clip's name is the file's stem.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string name);
    // A clip from interleaved samples (generated tones, tests). nullptr unless channels is 1 or 2, the rate
    // is positive and the sample count is a whole number of frames.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int channels, int sampleRate);

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    int64_t FrameCount() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    float Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(sampleRate_); }
    // Interleaved samples, FrameCount() * Channels() of them.
    const std::vector<int16_t>& Samples() const { return samples_; }
    // Unique for the process, never reused: backends key their per-clip data on it.
    uint64_t Id() const { return id_; }

    AudioClip(std::string name, std::vector<int16_t> samples, int channels, int sampleRate);

private:
    std::string name_;
    std::vector<int16_t> samples_;
    int channels_;
    int sampleRate_;
    uint64_t id_;
};

}  // namespace eng
