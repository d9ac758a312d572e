#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <atomic>
#include <cassert>

#include "engine/core/Log.h"

namespace eng {

namespace {

std::atomic<uint64_t> nextClipId{1};

// Longer files are refused rather than filling memory: music tracks are a few minutes at most.
constexpr int64_t kMaxSeconds = 20 * 60;

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

void LogLoadError(const std::filesystem::path& file, const std::string& what) {
    Log::Error("audio: cannot load clip '" + file.string() + "': " + what);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(channels),
      sampleRate_(sampleRate),
      id_(nextClipId.fetch_add(1)) {
    assert((channels_ == 1 || channels_ == 2) && sampleRate_ > 0);
    assert(samples_.size() % static_cast<size_t>(channels_) == 0);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int channels, int sampleRate) {
    if ((channels != 1 && channels != 2) || sampleRate <= 0) return nullptr;
    if (samples.size() % static_cast<size_t>(channels) != 0) return nullptr;
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file) {
    return Load(file, file.stem().string());
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file, std::string name) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> sf(sf_open(file.c_str(), SFM_READ, &info));
    if (!sf) {
        LogLoadError(file, sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        LogLoadError(file, "bad format");
        return nullptr;
    }
    const int sub = info.format & SF_FORMAT_SUBMASK;
    if (sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE || sub == SF_FORMAT_VORBIS) {
        // Float data may exceed [-1, 1]; let libsndfile scale and clip it into 16 bits.
        sf_command(sf.get(), SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
        sf_command(sf.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    }

    // Read in chunks rather than trusting the header's frame count for one big allocation.
    const int inChannels = info.channels;
    const int outChannels = inChannels <= 2 ? inChannels : 1;
    const int64_t maxFrames = kMaxSeconds * info.samplerate;
    constexpr sf_count_t kChunkFrames = 4096;
    std::vector<int16_t> chunk(static_cast<size_t>(kChunkFrames) * static_cast<size_t>(inChannels));
    std::vector<int16_t> samples;
    int64_t frames = 0;
    for (;;) {
        sf_count_t got = sf_readf_short(sf.get(), chunk.data(), kChunkFrames);
        if (got <= 0) break;
        frames += got;
        if (frames > maxFrames) {
            LogLoadError(file, "longer than " + std::to_string(kMaxSeconds) + " s");
            return nullptr;
        }
        if (outChannels == inChannels) {
            samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * inChannels);
        } else {
            for (sf_count_t f = 0; f < got; ++f) {
                int sum = 0;
                for (int c = 0; c < inChannels; ++c) sum += chunk[static_cast<size_t>(f * inChannels + c)];
                samples.push_back(static_cast<int16_t>(sum / inChannels));
            }
        }
    }
    if (sf_error(sf.get()) != SF_ERR_NO_ERROR) {
        LogLoadError(file, sf_strerror(sf.get()));
        return nullptr;
    }
    if (frames == 0) {
        LogLoadError(file, "no audio frames");
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), outChannels, info.samplerate);
}

}  // namespace eng
