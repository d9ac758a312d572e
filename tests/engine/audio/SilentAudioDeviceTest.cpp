/*
 * Checks the backend that makes no sound but keeps the state of each voice as if it did. Time
 * moves only when a test calls Update, so positions can be worked out in advance and no test
 * sleeps. Each update adds the frame time multiplied by the pitch to a playing voice, which then
 * ends or, when looping, wraps at the clip length. Stopped and paused voices, and those of a
 * paused device, stay where they are.
 */
#include "engine/audio/SilentAudioDevice.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/AudioTestUtil.h"

using audio_test::Tone;
using eng::AudioDevice;
using eng::AudioVoice;

namespace {

constexpr float kDt = 1.0f / 64.0f;  // exact in binary, so clip ends fall on known frames

// Runs frames of kDt until the voice stops; returns the seconds it played (capped).
float PlayUntilStopped(AudioDevice& device, AudioVoice& voice, float cap = 10.0f) {
    float t = 0.0f;
    // The cap keeps a voice that never stops from hanging the test: at 1/64 s a frame, 10 s is 640
    // updates.
    while (voice.IsPlaying() && t < cap) {
        device.Update(kDt);
        t += kDt;
    }
    return t;
}

}  // namespace

TEST(SilentAudioDevice, OpenFallsBackToSilentWhenHeadless) {
    auto device = AudioDevice::Open({.headless = true});
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->IsSilent());
    EXPECT_EQ(device->Name(), "silent");
}

TEST(SilentAudioDevice, PlayAdvancesTimeAndStopRewinds) {
    auto device = AudioDevice::OpenSilent();
    auto voice = device->CreateVoice();
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->Time(), 0.0f);

    voice->Play();  // no clip yet: nothing plays
    EXPECT_FALSE(voice->IsPlaying());

    voice->SetClip(Tone(1.0f));
    voice->Play();
    EXPECT_TRUE(voice->IsPlaying());
    device->Update(0.25f);
    device->Update(0.25f);
    EXPECT_FLOAT_EQ(voice->Time(), 0.5f);

    voice->Play();  // restarts from the beginning
    EXPECT_EQ(voice->Time(), 0.0f);
    device->Update(0.125f);
    EXPECT_FLOAT_EQ(voice->Time(), 0.125f);

    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->Time(), 0.0f);
    // A stopped voice must not pick up time from later updates.
    device->Update(0.25f);
    EXPECT_EQ(voice->Time(), 0.0f);
}

TEST(SilentAudioDevice, NonLoopingVoiceEndsAtClipLengthOverPitch) {
    struct Case {
        float length, pitch, expectedSeconds;
    };
    // The expected time is length divided by pitch. The first three cases end exactly on a frame
    // (64, 32 and 64 frames). The last needs 2.0 / 1.25 = 1.6 s, which is 102.4 frames, so it
    // stops on frame 103 at about 1.609 s.
    const Case cases[] = {{1.0f, 1.0f, 1.0f}, {1.0f, 2.0f, 0.5f}, {0.5f, 0.5f, 1.0f}, {2.0f, 1.25f, 1.6f}};
    auto device = AudioDevice::OpenSilent();
    for (const Case& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length) + " pitch " + std::to_string(c.pitch));
        auto voice = device->CreateVoice();
        voice->SetClip(Tone(c.length));
        voice->SetPitch(c.pitch);
        voice->Play();
        float played = PlayUntilStopped(*device, *voice);
        // A voice can only end on an update, so the measured time may run over by up to one frame.
        EXPECT_NEAR(played, c.expectedSeconds, kDt);
        EXPECT_FALSE(voice->IsPlaying());
        EXPECT_EQ(voice->Time(), 0.0f);
    }
}

TEST(SilentAudioDevice, PitchScalesClipTime) {
    auto device = AudioDevice::OpenSilent();
    auto voice = device->CreateVoice();
    voice->SetClip(Tone(2.0f));
    voice->SetPitch(2.0f);
    voice->Play();
    device->Update(0.25f);
    // Time() counts seconds of the clip, not of the clock: 0.25 s at pitch 2 gives 0.5.
    EXPECT_FLOAT_EQ(voice->Time(), 0.5f);
    voice->SetPitch(0.5f);  // a change takes effect from the next frame on
    device->Update(0.25f);
    // The new pitch applies only to the added part: 0.5 + 0.25 * 0.5 = 0.625. Rescaling the whole
    // played time would give another value.
    EXPECT_FLOAT_EQ(voice->Time(), 0.625f);
}

TEST(SilentAudioDevice, LoopingVoiceWrapsAndEndsOnceLoopIsCleared) {
    auto device = AudioDevice::OpenSilent();
    auto voice = device->CreateVoice();
    voice->SetClip(Tone(1.0f));
    voice->SetLoop(true);
    voice->Play();
    // Three steps make 2.25 s on a 1 s clip, so the voice wraps twice and stands at 0.25. The
    // remainder has to be carried over, not dropped at the wrap.
    for (int i = 0; i < 3; ++i) device->Update(0.75f);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_NEAR(voice->Time(), 0.25f, 1e-5f);

    voice->SetLoop(false);  // plays on to the end of the current pass
    device->Update(0.5f);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_NEAR(voice->Time(), 0.75f, 1e-5f);
    // From 0.75 this step would reach 1.25, past the clip's end, and with looping off the voice
    // stops.
    device->Update(0.5f);
    EXPECT_FALSE(voice->IsPlaying());
}

TEST(SilentAudioDevice, PauseHoldsTimeAndResumeContinues) {
    auto device = AudioDevice::OpenSilent();
    auto voice = device->CreateVoice();
    voice->SetClip(Tone(1.0f));

    voice->Pause();  // pausing a stopped voice does nothing
    EXPECT_EQ(voice->GetState(), AudioVoice::State::Stopped);
    // Resume acts on a paused voice only; it must not start one that was never played.
    voice->Resume();
    EXPECT_EQ(voice->GetState(), AudioVoice::State::Stopped);

    voice->Play();
    device->Update(0.25f);
    voice->Pause();
    EXPECT_TRUE(voice->IsPaused());
    EXPECT_FALSE(voice->IsPlaying());
    device->Update(2.0f);  // longer than the clip: a paused voice does not end
    EXPECT_FLOAT_EQ(voice->Time(), 0.25f);
    voice->Resume();
    device->Update(0.25f);
    EXPECT_FLOAT_EQ(voice->Time(), 0.5f);

    voice->Pause();
    voice->Play();  // Play on a paused voice starts over
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_EQ(voice->Time(), 0.0f);
}

TEST(SilentAudioDevice, ChangingTheClipStopsTheVoice) {
    auto device = AudioDevice::OpenSilent();
    auto voice = device->CreateVoice();
    auto a = Tone(1.0f, 1, 8000, "a");
    voice->SetClip(a);
    voice->Play();
    device->Update(0.25f);
    voice->SetClip(Tone(1.0f, 2, 8000, "b"));
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->Clip()->Name(), "b");
    // A null clip is allowed and leaves the voice with nothing to play, so the next Play has no
    // effect.
    voice->SetClip(nullptr);
    voice->Play();
    EXPECT_FALSE(voice->IsPlaying());
    // An empty clip never plays.
    voice->SetClip(eng::AudioClip::FromSamples("empty", {}, 1, 8000));
    voice->Play();
    EXPECT_FALSE(voice->IsPlaying());
}

TEST(SilentAudioDevice, VolumePitchAndMasterVolumeAreStoredClamped) {
    struct Case {
        float in, volume, pitch;
    };
    // One input feeds both setters. Volume is held to 0..1 and pitch to kMinPitch..kMaxPitch, so
    // 2.0 becomes volume 1 but stays pitch 2, and a pitch of zero or below is raised to the
    // minimum. NaN has no nearest limit and would slip through plain comparisons, so it has fixed
    // results: volume 0 and pitch 1.
    const Case cases[] = {
        {0.4f, 0.4f, 0.4f},
        {1.0f, 1.0f, 1.0f},
        {2.0f, 1.0f, 2.0f},
        {-1.0f, 0.0f, AudioVoice::kMinPitch},
        {0.0f, 0.0f, AudioVoice::kMinPitch},
        {100.0f, 1.0f, AudioVoice::kMaxPitch},
        {std::nanf(""), 0.0f, 1.0f},
    };
    auto device = AudioDevice::OpenSilent();
    auto voice = device->CreateVoice();
    EXPECT_EQ(voice->Volume(), 1.0f);
    EXPECT_EQ(voice->Pitch(), 1.0f);
    EXPECT_FALSE(voice->Loop());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        voice->SetVolume(c.in);
        voice->SetPitch(c.in);
        device->SetMasterVolume(c.in);
        EXPECT_EQ(voice->Volume(), c.volume);
        EXPECT_EQ(voice->Pitch(), c.pitch);
        // The master volume follows the same range and NaN rule as a voice's volume.
        EXPECT_EQ(device->MasterVolume(), c.volume);
    }
}

TEST(SilentAudioDevice, UpdateIgnoresNonPositiveFrameTimes) {
    auto device = AudioDevice::OpenSilent();
    auto voice = device->CreateVoice();
    voice->SetClip(Tone(1.0f));
    voice->Play();
    device->Update(0.25f);
    device->Update(0.0f);
    device->Update(-5.0f);
    // NaN compares false with everything, so a test for dt <= 0 alone would let it through and
    // spoil the position for good.
    device->Update(std::nanf(""));
    EXPECT_FLOAT_EQ(voice->Time(), 0.25f);
    EXPECT_TRUE(voice->IsPlaying());
}

TEST(SilentAudioDevice, VoicesAdvanceIndependentlyAndMayOutliveTheDevice) {
    auto device = AudioDevice::OpenSilent();
    auto shortVoice = device->CreateVoice();
    auto longVoice = device->CreateVoice();
    {
        auto dropped = device->CreateVoice();  // destroyed before the update: must not be touched
        dropped->SetClip(Tone(1.0f));
        dropped->Play();
    }
    shortVoice->SetClip(Tone(0.25f));
    longVoice->SetClip(Tone(1.0f));
    shortVoice->Play();
    longVoice->Play();
    // Half a second is past the end of the 0.25 s clip but only midway through the 1 s one, so one
    // update has to end one voice and leave the other playing.
    device->Update(0.5f);
    EXPECT_FALSE(shortVoice->IsPlaying());
    EXPECT_TRUE(longVoice->IsPlaying());

    device.reset();
    longVoice->Play();  // still answers, but nothing advances it any more
    EXPECT_TRUE(longVoice->IsPlaying());
    // The voice stood at 0.5 before, so reading 0 shows that Play still rewinds without a device.
    EXPECT_EQ(longVoice->Time(), 0.0f);
    longVoice->Stop();
}

TEST(SilentAudioDevice, APausedDeviceHoldsEveryVoiceWhereItIs) {
    auto device = AudioDevice::OpenSilent();
    auto a = device->CreateVoice(), b = device->CreateVoice();
    // Raw pointers are listed because an initializer list would have to copy the unique_ptrs.
    for (auto* v : {a.get(), b.get()}) {
        v->SetClip(Tone(1.0f));
        v->Play();
    }
    device->Update(0.25f);
    device->SetPaused(true);
    EXPECT_TRUE(device->Paused());
    device->Update(0.5f);
    EXPECT_FLOAT_EQ(a->Time(), 0.25f);
    EXPECT_FLOAT_EQ(b->Time(), 0.25f);
    EXPECT_TRUE(a->IsPlaying()) << "a voice's own state is untouched";
    device->SetPaused(false);
    device->Update(0.25f);
    // The 0.5 s passed during the pause is dropped, not caught up: 0.25 + 0.25 = 0.5. Counting it
    // would have brought the voice to 1.0, the end of its clip.
    EXPECT_FLOAT_EQ(a->Time(), 0.5f);
}
