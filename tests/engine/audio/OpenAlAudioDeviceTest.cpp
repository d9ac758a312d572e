/*
 * Drives real OpenAL playback through the null driver, which needs no sound card but runs in
 * wall-clock time. Tests therefore sleep or poll with WaitFor where sound has to progress, and
 * call Update for the device's own upkeep and for voices that got no OpenAL source. The later
 * tests cover limits and lifetimes: shared buffers, too many voices, voices left after their
 * device, and the fall back to the silent backend. The driver choice is fixed once per process, so
 * the test with an unusable driver runs in a child process.
 */
#include "engine/audio/OpenAlAudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/engine/audio/AudioTestUtil.h"

using audio_test::LogCatcher;
using audio_test::OpenNullDriver;
using audio_test::Tone;
using eng::AudioDevice;
using eng::Severity;

namespace {

// Polls (the null driver plays in wall-clock time) until done() or the time limit.
template <class F>
bool WaitFor(F done, double seconds = 5.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // zero time limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

TEST(OpenAlAudioDevice, NullDriverOpensAndPlaysAClipToItsEnd) {
    LogCatcher log;
    auto device = OpenNullDriver();
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->IsSilent());
    EXPECT_FALSE(device->Name().empty());

    auto voice = device->CreateVoice();
    // At pitch 1.5 this 0.15 s clip lasts about 0.1 s, well inside the limit of WaitFor.
    voice->SetClip(Tone(0.15f, 2, 22050));
    voice->SetVolume(0.5f);
    voice->SetPitch(1.5f);
    voice->Play();
    EXPECT_TRUE(voice->IsPlaying());
    // Movement has to be seen before the end is awaited, because Time() reads 0 again once the
    // clip is over.
    EXPECT_TRUE(WaitFor([&] { return voice->Time() > 0.0f; }));
    EXPECT_TRUE(WaitFor([&] { return !voice->IsPlaying(); }));
    EXPECT_EQ(voice->Time(), 0.0f);
    EXPECT_EQ(voice->Volume(), 0.5f);
    EXPECT_EQ(voice->Pitch(), 1.5f);
    device->Update(1.0f / 60.0f);
    EXPECT_EQ(log.Count(Severity::Error), 0);
}

TEST(OpenAlAudioDevice, PauseResumeLoopAndRestart) {
    auto device = OpenNullDriver();
    ASSERT_TRUE(device);
    auto voice = device->CreateVoice();
    voice->SetClip(Tone(0.1f));
    voice->SetLoop(true);
    voice->Play();
    // A looping 0.1 s clip is still playing well past its length.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_LT(voice->Time(), 0.1f);

    voice->SetClip(Tone(5.0f));
    EXPECT_FALSE(voice->IsPlaying());
    voice->Play();
    // The position must be past 0.05 before pausing, or the later check that Play went back below
    // held would mean little.
    ASSERT_TRUE(WaitFor([&] { return voice->Time() > 0.05f; }));
    voice->Pause();
    EXPECT_TRUE(voice->IsPaused());
    const float held = voice->Time();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(voice->Time(), held);
    voice->Resume();
    EXPECT_TRUE(voice->IsPlaying());
    voice->Pause();
    voice->Play();  // starts over, as on the silent backend
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_LT(voice->Time(), held);
    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->Time(), 0.0f);
}

TEST(OpenAlAudioDevice, APausedDeviceHoldsPlaybackAndKeepsTheVolume) {
    auto device = OpenNullDriver();
    ASSERT_TRUE(device);
    auto* al = static_cast<eng::OpenAlAudioDevice*>(device.get());
    if (!al->Context().CanPauseDevice()) GTEST_SKIP() << "no ALC_SOFT_pause_device (muted instead)";
    auto voice = device->CreateVoice();
    voice->SetClip(Tone(5.0f));
    voice->Play();
    ASSERT_TRUE(WaitFor([&] { return voice->Time() > 0.05f; }));
    device->SetPaused(true);
    EXPECT_TRUE(device->Paused());
    device->SetMasterVolume(0.5f);  // taken while paused, heard after
    const float held = voice->Time();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // A device that kept running would have moved 0.15 s during the sleep; the 0.03 s margin
    // allows for a little progress around the pause.
    EXPECT_NEAR(voice->Time(), held, 0.03f);
    // Pausing the device is separate from pausing a voice, so the voice still reports that it is
    // playing.
    EXPECT_TRUE(voice->IsPlaying());
    device->SetPaused(false);
    EXPECT_FALSE(device->Paused());
    EXPECT_EQ(device->MasterVolume(), 0.5f);
    ASSERT_TRUE(WaitFor([&] { return voice->Time() > held + 0.05f; }));
}

TEST(OpenAlAudioDevice, SharesOneBufferPerClipAndFreesItWhenUnused) {
    auto device = OpenNullDriver();
    ASSERT_TRUE(device);
    auto& al = static_cast<eng::OpenAlAudioDevice&>(*device);
    auto clip = Tone(0.2f);
    auto a = device->CreateVoice();
    auto b = device->CreateVoice();
    a->SetClip(clip);
    b->SetClip(clip);
    EXPECT_EQ(al.Context().BufferCount(), 1u);

    // Voice a stays alive without a clip, which shows that a buffer is held through a voice's clip
    // and not by the voice as such.
    a->SetClip(nullptr);
    device->Update(0.0f);
    EXPECT_EQ(al.Context().BufferCount(), 1u);  // b still holds it
    b.reset();
    // The test's own reference has to go too, so that nothing here keeps the clip in use when
    // Update runs.
    clip.reset();
    device->Update(0.0f);
    EXPECT_EQ(al.Context().BufferCount(), 0u);
}

TEST(OpenAlAudioDevice, RunningOutOfSourcesGivesSilentVoicesWithTheSameState) {
    auto device = OpenNullDriver();
    ASSERT_TRUE(device);
    // Created after the device is open, so lines logged while opening do not enter the counts.
    LogCatcher log;
    auto clip = Tone(0.5f);
    std::vector<std::unique_ptr<eng::AudioVoice>> voices;
    for (int i = 0; i < 400; ++i) {  // OpenAL Soft allows 256 sources by default
        voices.push_back(device->CreateVoice());
        voices.back()->SetClip(clip);
        voices.back()->Play();
    }
    // Voices with a source play in real time, so the 0.5 s clip has to outlast the creation of all
    // 400 voices and this check.
    for (auto& v : voices) EXPECT_TRUE(v->IsPlaying());
    EXPECT_EQ(log.Count(Severity::Warning), 1);  // the overflow path was taken, and said so once
    device->Update(1.0f);  // ends the silent ones at once; the real ones end on their own
    // The last voice was made long after the sources ran out, so it is surely a silent one, and
    // 1.0 s of update exceeds its 0.5 s clip.
    EXPECT_FALSE(voices.back()->IsPlaying());
    EXPECT_EQ(log.Count(Severity::Error), 0);
}

TEST(OpenAlAudioDevice, VoicesMayOutliveTheDevice) {
    auto device = OpenNullDriver();
    ASSERT_TRUE(device);
    auto voice = device->CreateVoice();
    voice->SetClip(Tone(1.0f));
    voice->Play();
    device.reset();  // the context stays until its last voice is gone
    voice->SetVolume(0.2f);
    EXPECT_TRUE(voice->IsPlaying());
    voice.reset();
}

TEST(AudioDeviceFallback, NoUsableDriverGivesTheSilentBackend) {
    // OpenAL reads its driver list once per process: check in a fresh child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test binary anew for the child, so OpenAL has not yet read its
    // driver list there. The child overwrites the variable, unlike UseNullDriver, which keeps a
    // value already set. Its checks come back as the exit code: 0 only if the device is silent and
    // the voice stands at exactly 0.25 s after one update of that length.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no_such_driver", 1);
            eng::Log::SetEcho(false);
            auto device = AudioDevice::Open({});
            auto voice = device->CreateVoice();
            voice->SetClip(Tone(0.5f));
            voice->Play();
            device->Update(0.25f);
            const bool ok = device->IsSilent() && voice->IsPlaying() && voice->Time() == 0.25f;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A device opened on another thread is taken as it is, and nothing opened gives the silent backend; each
// says which in one line, as Open does.
TEST(AudioDeviceFallback, ChooseTakesTheOpenedDeviceOrPlaysSilently) {
    // Opened before any LogCatcher exists, so the single line counted in each round comes from
    // Choose alone.
    auto opened = audio_test::OpenNullDriver();
    if (!opened) GTEST_SKIP() << "OpenAL's null driver did not open";
    // The order matters: the first round moves the opened device away, and the second passes null
    // without needing it.
    for (bool given : {true, false}) {
        SCOPED_TRACE(given ? "opened" : "nothing");
        LogCatcher log;
        // The address is noted before the move, so the check below can tell the same device from a
        // newly opened one.
        AudioDevice* raw = given ? opened.get() : nullptr;
        auto device = AudioDevice::Choose(given ? std::move(opened) : nullptr);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->IsSilent(), !given);
        if (given) {
            EXPECT_EQ(device.get(), raw);
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].message.find(given ? "playing through" : "playing silently"),
                  std::string::npos);
    }
}
