#include "engine/audio/OpenAlStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/OpenAlAudioDevice.h"
#include "tests/engine/audio/AudioTestUtil.h"

using audio_test::LogCatcher;
using audio_test::OpenNullDriver;
using audio_test::ScratchDir;
using audio_test::WriteSoundFile;
using eng::AudioDevice;
using eng::Severity;

namespace {

// A streamed clip of a quiet tone at 8 kHz; the queue holds about one second of it.
std::shared_ptr<eng::AudioClip> StreamedTone(const ScratchDir& dir, const char* name, float seconds) {
    const auto frames = static_cast<size_t>(seconds * 8000.0f);
    std::vector<float> data(frames);
    for (size_t i = 0; i < frames; ++i) data[i] = 0.2f * static_cast<float>((i / 20) % 2) - 0.1f;
    const auto file = dir.Path() / name;
    if (!WriteSoundFile(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, data)) return nullptr;
    auto clip = eng::AudioClip::Open(file, 0.0f);
    return clip && clip->IsStreamed() ? clip : nullptr;
}

// Runs frames (pumping the device) in wall-clock time until done() or the time limit.
template <class F>
bool PumpUntil(AudioDevice& device, F done, double seconds = 5.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        device.Update(0.005f);
    }
    return true;
}

const eng::OpenAlContext& Context(AudioDevice& device) {
    return static_cast<eng::OpenAlAudioDevice&>(device).Context();
}

}  // namespace

TEST(OpenAlStream, PlaysALongClipPastItsQueueToTheEnd) {
    ScratchDir dir("stream_end");
    auto device = OpenNullDriver();
    ASSERT_TRUE(device);
    LogCatcher log;
    auto clip = StreamedTone(dir, "long.wav", 3.0f);
    ASSERT_TRUE(clip);
    auto voice = device->CreateVoice();
    voice->SetClip(clip);
    EXPECT_EQ(Context(*device).StreamCount(), 1u);
    EXPECT_EQ(Context(*device).BufferCount(), 0u);  // no whole-clip buffer
    voice->SetPitch(8.0f);                          // 3 s of clip in under half a second
    voice->Play();
    EXPECT_TRUE(voice->IsPlaying());  // already, while the first part is decoded
    EXPECT_EQ(voice->Time(), 0.0f);

    float latest = 0.0f;
    ASSERT_TRUE(PumpUntil(*device, [&] {
        if (voice->IsPlaying()) latest = std::max(latest, voice->Time());
        return !voice->IsPlaying();
    }));
    // Well beyond the second queued at the start: the refills were played.
    EXPECT_GT(latest, 2.0f);
    EXPECT_LE(latest, clip->Length());
    EXPECT_EQ(voice->Time(), 0.0f);
    EXPECT_EQ(log.Count(Severity::Error), 0);
    // Twelve quarter-second parts, all decoded by one standing thread.
    EXPECT_GE(Context(*device).worker().jobsRun(), 12);
    EXPECT_EQ(Context(*device).worker().threadsStarted(), 1);

    voice->Play();  // and again from the start
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_LT(voice->Time(), 1.0f);
    voice.reset();
    EXPECT_EQ(Context(*device).StreamCount(), 0u);
}

TEST(OpenAlStream, LoopsPauseResumeAndRunningDry) {
    ScratchDir dir("stream_loop");
    auto device = OpenNullDriver();
    ASSERT_TRUE(device);
    LogCatcher log;
    auto clip = StreamedTone(dir, "loop.wav", 1.5f);
    ASSERT_TRUE(clip);
    auto voice = device->CreateVoice();
    voice->SetClip(clip);
    voice->SetLoop(true);
    voice->SetPitch(8.0f);
    voice->Play();
    // 0.6 s at pitch 8 is more than three times round the clip.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    PumpUntil(*device, [&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_LT(voice->Time(), clip->Length());

    voice->Pause();
    EXPECT_TRUE(voice->IsPaused());
    const float held = voice->Time();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    device->Update(0.1f);
    EXPECT_TRUE(voice->IsPaused());
    EXPECT_EQ(voice->Time(), held);
    voice->Resume();
    EXPECT_TRUE(voice->IsPlaying());

    // A long frame (no pumping) lets the queue run dry: the voice still counts as playing and carries on.
    voice->SetLoop(false);
    voice->Play();
    ASSERT_TRUE(PumpUntil(*device, [&] { return voice->Time() > 0.0f; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(voice->IsPlaying());
    device->Update(0.3f);
    EXPECT_TRUE(voice->IsPlaying());
    ASSERT_TRUE(PumpUntil(*device, [&] { return !voice->IsPlaying(); }));

    voice->Play();
    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->Time(), 0.0f);
    EXPECT_EQ(log.Count(Severity::Error), 0);
}

TEST(OpenAlStream, AFileGoneBeforePlayingIsLoggedAndStaysSilent) {
    ScratchDir dir("stream_gone");
    auto device = OpenNullDriver();
    ASSERT_TRUE(device);
    auto clip = StreamedTone(dir, "gone.wav", 2.0f);
    ASSERT_TRUE(clip);
    std::filesystem::remove(clip->StreamFile());
    LogCatcher log;
    auto voice = device->CreateVoice();
    voice->SetClip(clip);
    voice->Play();
    // The file is opened on the worker: the failure shows once its result is collected.
    ASSERT_TRUE(PumpUntil(*device, [&] { return !voice->IsPlaying(); }));
    voice->Play();  // a stream whose file failed stays silent without a second line
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->Time(), 0.0f);
    ASSERT_EQ(log.Count(Severity::Error), 1);
    EXPECT_NE(log.lines[0].message.find("gone.wav"), std::string::npos);
}
