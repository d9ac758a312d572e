// Starting a music track: decoding it whole against reading its header and streaming it, on a 22 s mono
// 44.1 kHz Ogg Vorbis track like the shipped ones. The frame that starts a track pays BM_TrackStartOnOpenAl;
// the worker pays BM_StreamPartDecode once per queued quarter second.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/OpenAlStream.h"

namespace {

const std::filesystem::path& Track() {
    static const std::filesystem::path file = [] {
        auto f = std::filesystem::temp_directory_path() /
                 ("glorbit_bench_track_" + std::to_string(getpid()) + ".ogg");
        SF_INFO info{};
        info.channels = 1;
        info.samplerate = 44100;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        std::vector<float> s(static_cast<size_t>(22.4 * 44100));
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i) / 44100.0;
            s[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * t) +
                                      0.2 * std::sin(2 * M_PI * 331 * t) * std::sin(2 * M_PI * 0.5 * t));
        }
        SNDFILE* out = sf_open(f.c_str(), SFM_WRITE, &info);
        if (out) {
            sf_writef_float(out, s.data(), static_cast<sf_count_t>(s.size()));
            sf_close(out);
        }
        std::atexit([] { std::filesystem::remove(Track()); });
        return f;
    }();
    return file;
}

void BM_TrackDecodeWhole(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(eng::AudioClip::Load(Track()));
}
BENCHMARK(BM_TrackDecodeWhole)->Unit(benchmark::kMillisecond);

void BM_TrackOpenHeader(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(eng::AudioClip::Open(Track(), 5.0f));
}
BENCHMARK(BM_TrackOpenHeader)->Unit(benchmark::kMillisecond);

void BM_StreamPartDecode(benchmark::State& state) {
    auto d = eng::AudioDecoder::Open(Track(), nullptr);
    const auto frames = static_cast<int64_t>(eng::OpenAlStream::kBufferSeconds * 44100);
    std::vector<int16_t> pcm(static_cast<size_t>(frames));
    for (auto _ : state) {
        if (d->Read(pcm.data(), frames) < frames) d->Rewind();
        benchmark::DoNotOptimize(pcm.data());
    }
}
BENCHMARK(BM_StreamPartDecode)->Unit(benchmark::kMicrosecond);

// Main-thread cost of starting an already opened track on OpenAL (the null driver when no sound card).
void BM_TrackStartOnOpenAl(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto device = eng::AudioDevice::OpenOpenAl();
    if (!device) {
        state.SkipWithError("no OpenAL device");
        return;
    }
    auto clip = eng::AudioClip::Open(Track(), 5.0f);
    auto voice = device->CreateVoice();
    for (auto _ : state) {
        voice->SetClip(clip);
        voice->Play();
        device->Update(0.0f);
        state.PauseTiming();
        voice->SetClip(nullptr);  // waits for the worker: not the frame's cost
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TrackStartOnOpenAl)->Unit(benchmark::kMicrosecond);

}  // namespace
