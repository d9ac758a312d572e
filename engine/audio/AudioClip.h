#pragma once
// A sound: 16-bit PCM, mono or stereo. Short clips are decoded into memory and shared by every voice that
// plays them; long ones (music) keep only their header and are decoded while they play.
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
    // Like Load, but a file whose header says it is longer than streamAboveSeconds is not decoded: the clip
    // takes its layout and length from the header and voices stream it from the file.
    static std::shared_ptr<AudioClip> Open(const std::filesystem::path& file, float streamAboveSeconds);
    // A clip from interleaved samples (generated tones, tests). nullptr unless channels is 1 or 2, the rate
    // is positive and the sample count is a whole number of frames.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int channels, int sampleRate);

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    int64_t FrameCount() const { return frames_; }
    float Length() const { return static_cast<float>(frames_) / static_cast<float>(sampleRate_); }
    // Interleaved samples, FrameCount() * Channels() of them; empty for a streamed clip.
    const std::vector<int16_t>& Samples() const { return samples_; }
    bool IsStreamed() const { return !streamFile_.empty(); }
    // The file a streamed clip is read from while it plays.
    const std::filesystem::path& StreamFile() const { return streamFile_; }
    // Unique for the process, never reused: backends key their per-clip data on it.
    uint64_t Id() const { return id_; }

    AudioClip(std::string name, std::vector<int16_t> samples, int channels, int sampleRate);
    // A streamed clip: only the file and what its header says.
    AudioClip(std::string name, std::filesystem::path file, int channels, int sampleRate, int64_t frames);

private:
    std::string name_;
    std::vector<int16_t> samples_;
    std::filesystem::path streamFile_;
    int channels_;
    int sampleRate_;
    int64_t frames_;
    uint64_t id_;
};

}  // namespace eng
