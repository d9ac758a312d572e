#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cassert>

#include "engine/audio/AudioDecoder.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

std::atomic<uint64_t> nextClipId{1};

// Longer files are refused rather than filling memory: music tracks are a few minutes at most.
constexpr int64_t kMaxSeconds = 20 * 60;

void LogLoadError(const std::filesystem::path& file, const std::string& what) {
    Log::Error("audio: cannot load clip '" + file.string() + "': " + what);
}

std::string TooLong() {
    return "longer than " + std::to_string(kMaxSeconds) + " s";
}

std::shared_ptr<AudioClip> Decode(AudioDecoder& decoder, const std::filesystem::path& file,
                                  std::string name) {
    // Read in chunks rather than trusting the header's frame count for one big allocation.
    const int channels = decoder.Channels();
    const int64_t maxFrames = kMaxSeconds * decoder.SampleRate();
    constexpr int64_t kChunkFrames = 4096;
    std::vector<int16_t> samples;
    int64_t frames = 0;
    for (;;) {
        samples.resize(static_cast<size_t>((frames + kChunkFrames) * channels));
        const int64_t got = decoder.Read(samples.data() + frames * channels, kChunkFrames);
        if (got < 0) {
            LogLoadError(file, decoder.Error());
            return nullptr;
        }
        frames += got;
        if (frames > maxFrames) {
            LogLoadError(file, TooLong());
            return nullptr;
        }
        if (got < kChunkFrames) break;
    }
    samples.resize(static_cast<size_t>(frames * channels));
    if (frames == 0) {
        LogLoadError(file, "no audio frames");
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, decoder.SampleRate());
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(channels > 0 ? static_cast<int64_t>(samples_.size()) / channels : 0),
      id_(nextClipId.fetch_add(1)) {
    assert((channels_ == 1 || channels_ == 2) && sampleRate_ > 0);
    assert(samples_.size() % static_cast<size_t>(channels_) == 0);
}

AudioClip::AudioClip(std::string name, std::filesystem::path file, int channels, int sampleRate,
                     int64_t frames)
    : name_(std::move(name)),
      streamFile_(std::move(file)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(frames),
      id_(nextClipId.fetch_add(1)) {
    assert((channels_ == 1 || channels_ == 2) && sampleRate_ > 0 && frames_ > 0);
    assert(!streamFile_.empty());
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
    std::string error;
    auto decoder = AudioDecoder::Open(file, &error);
    if (!decoder) {
        LogLoadError(file, error);
        return nullptr;
    }
    return Decode(*decoder, file, std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::Open(const std::filesystem::path& file, float streamAboveSeconds) {
    std::string error;
    auto decoder = AudioDecoder::Open(file, &error);
    if (!decoder) {
        LogLoadError(file, error);
        return nullptr;
    }
    const int64_t frames = decoder->FrameCount();
    const double seconds = static_cast<double>(frames) / decoder->SampleRate();
    // A header without a usable length (streamed formats, damaged files) is decoded to find out.
    const bool known = frames > 0 && frames < SF_COUNT_MAX;
    if (!known || !(seconds > static_cast<double>(streamAboveSeconds)))
        return Decode(*decoder, file, file.stem().string());
    if (seconds > static_cast<double>(kMaxSeconds)) {
        LogLoadError(file, TooLong());
        return nullptr;
    }
    return std::make_shared<AudioClip>(file.stem().string(), file, decoder->Channels(), decoder->SampleRate(),
                                       frames);
}

}  // namespace eng
