#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cstring>
#include <fstream>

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

struct Layout {
    int channels = 0, rate = 0;
    int64_t frames = 0;
};

uint64_t LittleEndian(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// The layout of a plain Ogg Vorbis file from its first and last pages: the identification header gives
// channels and rate, the last page's granule position the length. Far cheaper than opening a decoder,
// which sets up the codebooks too. False for anything else (chained or multiplexed streams, other codecs,
// damage), which the decoder then looks at.
bool ProbeOggVorbis(std::istream& in, Layout& out) {
    std::array<unsigned char, 27 + 255 + 30> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), 27)) return false;
    if (std::memcmp(head.data(), "OggS", 4) != 0 || head[4] != 0 || (head[5] & 0x02) == 0) return false;
    const int segments = head[26];
    if (!in.read(reinterpret_cast<char*>(head.data()) + 27, segments + 30)) return false;
    const unsigned char* packet = head.data() + 27 + segments;
    if (head[27] != 30 || packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0) return false;
    if (LittleEndian(packet + 7, 4) != 0) return false;  // Vorbis I
    const uint64_t serial = LittleEndian(head.data() + 14, 4);
    out.channels = packet[11];
    out.rate = static_cast<int>(LittleEndian(packet + 12, 4));
    if (out.channels < 1 || out.channels > 2 || out.rate <= 0 || out.rate > 384000) return false;

    // The last page starts within the last 64 KiB (a page is at most 65,307 bytes).
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff tail = std::min<std::streamoff>(size, 65536);
    std::vector<unsigned char> end(static_cast<size_t>(tail));
    in.seekg(size - tail);
    if (!in.read(reinterpret_cast<char*>(end.data()), tail)) return false;
    for (size_t i = end.size() >= 27 ? end.size() - 27 : 0; i + 27 <= end.size(); --i) {
        const unsigned char* page = end.data() + i;
        if (std::memcmp(page, "OggS", 4) == 0 && page[4] == 0) {
            // Only the end of the one stream this file began with.
            if (LittleEndian(page + 14, 4) != serial || (page[5] & 0x04) == 0) return false;
            const auto granule = static_cast<int64_t>(LittleEndian(page + 6, 8));
            if (granule <= 0) return false;
            out.frames = granule;
            return true;
        }
        if (i == 0) break;
    }
    return false;
}

// The layout of a plain RIFF WAVE file (integer or float PCM, one or two channels) from its chunk headers:
// the frames are the data chunk's bytes over the frame size, cut at the end of a short file as the decoder
// does. False for anything else, which the decoder then looks at.
bool ProbeWav(std::istream& in, Layout& out) {
    std::array<unsigned char, 40> buf{};
    if (!in.read(reinterpret_cast<char*>(buf.data()), 12)) return false;
    if (std::memcmp(buf.data(), "RIFF", 4) != 0 || std::memcmp(buf.data() + 8, "WAVE", 4) != 0) return false;
    in.seekg(0, std::ios::end);
    const auto size = static_cast<uint64_t>(in.tellg());
    uint64_t at = 12;
    int blockAlign = 0;
    // A handful of chunks (fmt, fact, LIST...) come before the data; give up on anything odder.
    for (int chunk = 0; chunk < 16 && at + 8 <= size; ++chunk) {
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(buf.data()), 8)) return false;
        const uint64_t length = LittleEndian(buf.data() + 4, 4);
        const uint64_t body = at + 8;
        if (std::memcmp(buf.data(), "fmt ", 4) == 0) {
            if (length < 16 || !in.read(reinterpret_cast<char*>(buf.data()), std::min<uint64_t>(length, 40)))
                return false;
            uint64_t format = LittleEndian(buf.data(), 2);
            if (format == 0xFFFE && length >= 40) format = LittleEndian(buf.data() + 24, 2);
            const auto bits = LittleEndian(buf.data() + 14, 2);
            out.channels = static_cast<int>(LittleEndian(buf.data() + 2, 2));
            out.rate = static_cast<int>(LittleEndian(buf.data() + 4, 4));
            blockAlign = static_cast<int>(LittleEndian(buf.data() + 12, 2));
            const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool real = format == 3 && (bits == 32 || bits == 64);
            if (!(pcm || real) || out.channels < 1 || out.channels > 2 || out.rate <= 0 ||
                out.rate > 384000 || blockAlign != out.channels * static_cast<int>(bits / 8))
                return false;
        } else if (std::memcmp(buf.data(), "data", 4) == 0) {
            if (blockAlign == 0 || length == 0 || length == 0xFFFFFFFF) return false;
            out.frames =
                static_cast<int64_t>(std::min(length, size - body) / static_cast<uint64_t>(blockAlign));
            return out.frames > 0;
        }
        at = body + length + (length & 1);  // chunks are padded to even sizes
    }
    return false;
}

// The layout from the file's headers, Ogg Vorbis or WAV, the file opened once for both.
bool Probe(const std::filesystem::path& file, Layout& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    if (ProbeOggVorbis(in, out)) return true;
    in.clear();
    in.seekg(0);
    return ProbeWav(in, out);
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
    if (Layout l; Probe(file, l)) {
        const double seconds = static_cast<double>(l.frames) / l.rate;
        if (seconds > static_cast<double>(streamAboveSeconds) && seconds <= static_cast<double>(kMaxSeconds))
            return std::make_shared<AudioClip>(file.stem().string(), file, l.channels, l.rate, l.frames);
    }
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
