#pragma once
// Helpers shared by the audio tests: clips made in code, a scratch folder and a log catcher.
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace audio_test {

// A sine tone of the given length; stereo clips carry the same tone in both channels.
inline std::shared_ptr<eng::AudioClip> Tone(float seconds, int channels = 1, int rate = 8000,
                                            std::string name = "tone") {
    const auto frames = static_cast<size_t>(std::lround(seconds * static_cast<float>(rate)));
    std::vector<int16_t> s;
    s.reserve(frames * static_cast<size_t>(channels));
    for (size_t f = 0; f < frames; ++f) {
        auto v = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(f) / rate));
        for (int c = 0; c < channels; ++c) s.push_back(v);
    }
    return eng::AudioClip::FromSamples(std::move(name), std::move(s), channels, rate);
}

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag) {
        // ctest runs tests in parallel processes: the pid keeps their folders apart.
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("glorbit_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Collects the engine's log lines while it lives (and keeps them off stderr).
class LogCatcher {
public:
    LogCatcher() {
        eng::Log::SetEcho(false);
        id_ = eng::Log::AddListener([this](eng::Severity s, const std::string& m) {
            lines.push_back({s, m});
        });
    }
    ~LogCatcher() {
        eng::Log::RemoveListener(id_);
        eng::Log::SetEcho(true);
    }
    int Count(eng::Severity s) const {
        int n = 0;
        for (auto& l : lines) n += l.severity == s;
        return n;
    }
    struct Line {
        eng::Severity severity;
        std::string message;
    };
    std::vector<Line> lines;

private:
    int id_;
};

// Writes interleaved float samples (-1..1) with libsndfile in the given format; false if it refused.
inline bool WriteSoundFile(const std::filesystem::path& file, int format, int channels, int rate,
                           const std::vector<float>& samples) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const bool ok = sf_writef_float(f, samples.data(), frames) == frames;
    sf_close(f);
    return ok;
}

// OpenAL Soft's null driver mixes in real time without a sound card. The test runner sets it; setting it here
// too keeps a direct run of the binary working. OpenAL reads it once, when it first starts in the process:
// every test that may be the first to open OpenAL calls this before it does.
inline void UseNullDriver() {
    setenv("ALSOFT_DRIVERS", "null", 0);
}

inline std::unique_ptr<eng::AudioDevice> OpenNullDriver() {
    UseNullDriver();
    return eng::AudioDevice::OpenOpenAl();
}

}  // namespace audio_test
