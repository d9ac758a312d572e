/*
 * Drives audio sources through a world's frames and checks when they play, stop, loop and report a
 * length. Clips come either from the audio system's cache, filled by the fixture, or from files
 * under a temporary asset root. The asset tests build their own world per case, so they can choose
 * between a silent device and OpenAL's null driver. Silent voices advance with the simulated frame
 * time, which lets the tests predict exactly when a clip ends.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace {

// Each test gets a new world whose cache already holds "half": 4000 mono samples at 8000 per
// second, so 0.5 s. Log echo is a global setting, so it is switched back on in TearDown for tests
// that follow.
struct AudioSourceTest : ::testing::Test {
    void SetUp() override {
        eng::Log::SetEcho(false);
        eng::AudioSystem::Of(w).Clips().Add(
            eng::AudioClip::FromSamples("half", std::vector<int16_t>(4000, 100), 1, 8000));
    }
    void TearDown() override { eng::Log::SetEcho(true); }
    eng::World w;
};

TEST_F(AudioSourceTest, PlaysToTheClipsEndOrLoops) {
    auto* o = w.CreateObject("o");
    auto* s = o->AddComponent<eng::AudioSource>();
    s->SetClip("half");
    EXPECT_FLOAT_EQ(s->clipLength(), 0.5f);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // Fifteen frames of 1/60 s reach 0.25 s. The next twenty bring the total to about 0.58 s, past
    // the 0.5 s end, where playing stops and the time returns to 0.
    for (int i = 0; i < 15; ++i) w.Frame(1.0f / 60);
    EXPECT_NEAR(s->time(), 0.25f, 0.02f);
    for (int i = 0; i < 20; ++i) w.Frame(1.0f / 60);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);

    s->SetLoop(true);
    s->SetPitch(2);
    s->Play();
    // One second at pitch 2 covers two seconds of sound, four times the clip's length, so still
    // playing proves that it loops.
    for (int i = 0; i < 60; ++i) w.Frame(1.0f / 60);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeFromDataAndStopOnDisable) {
    auto* o = w.CreateObject("o");
    // Between BeginBuild and EndBuild the fields are set directly, as loaded data would set them.
    // The source must start by the end of EndBuild, before any frame has run.
    w.BeginBuild();
    auto* s = o->AddComponent<eng::AudioSource>();
    s->clip = "half";
    s->playOnAwake = true;
    w.EndBuild();
    EXPECT_TRUE(s->isPlaying());
    o->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
}

// A scratch asset root with a sounds folder, the only root while it lives; OpenAL set to its null driver
// for the cases that play.
struct SoundAssets {
    explicit SoundAssets(const std::string& tag) : dir(tag) {
        std::filesystem::create_directories(dir.Path() / "sounds");
        eng::Assets::SetRoots({dir.Path()});
        audio_test::UseNullDriver();
    }
    // Runs before the members are destroyed, so the roots point away from the scratch folder while
    // it still exists.
    ~SoundAssets() { eng::Assets::SetRoots(saved); }
    // Initialised before the constructor body calls SetRoots, so it captures the roots that were
    // in force earlier.
    std::vector<std::filesystem::path> saved = eng::Assets::Roots();
    audio_test::ScratchDir dir;
};

// A device that plays streams long asset files and decodes short ones; a silent one only needs a clip's
// length and keeps every file's header alone, its voices playing for the header's length.
TEST_F(AudioSourceTest, AssetFilesStreamWhenLongOrSilentAndPlayForTheirHeaderLength) {
    SoundAssets assets("source_assets");
    const audio_test::ScratchDir& dir = assets.dir;
    struct Case {
        const char* file;
        int format;
        float seconds;
        bool silent;
        bool streamed;
    };
    // The cases are placed one second either side of the system's own limit, so they follow it if
    // the constant changes.
    const float limit = eng::AudioSystem::kStreamAboveSeconds;
    const int pcm16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16, ogg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    for (const Case& c : {Case{"sounds/long.wav", pcm16, limit + 1, false, true},
                          Case{"sounds/short.wav", pcm16, limit - 1, false, false},
                          Case{"sounds/short.ogg", ogg, 1.5f, false, false},
                          Case{"sounds/long.wav", pcm16, limit + 1, true, true},
                          Case{"sounds/short.wav", pcm16, limit - 1, true, true},
                          Case{"sounds/short.ogg", ogg, 1.5f, true, true}}) {
        SCOPED_TRACE(std::string(c.file) + (c.silent ? " silent" : " playing"));
        eng::World world;
        auto* audio = world.EnsureSystem<eng::AudioSystem>(eng::AudioDevice::Options{.headless = c.silent});
        // A device that was asked to play but came up silent would keep headers alone, and the
        // expectations for playing devices would not apply.
        if (!c.silent && audio->Device().IsSilent()) GTEST_SKIP() << "OpenAL's null driver did not open";
        ASSERT_TRUE(
            audio_test::WriteSoundFile(dir.Path() / c.file, c.format, 1, 8000,
                                       std::vector<float>(static_cast<size_t>(8000 * c.seconds), 0.1f)));
        auto* s = world.CreateObject("o")->AddComponent<eng::AudioSource>();
        s->SetClip(c.file);
        auto clip = audio->Clip(c.file);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->IsStreamed(), c.streamed);
        // The same short file holds samples on a playing device and none on a silent one.
        EXPECT_EQ(clip->Samples().empty(), c.streamed);
        EXPECT_NEAR(s->clipLength(), c.seconds, 1e-4);
        if (!c.silent) continue;  // a real device plays in wall-clock time
        s->Play();
        // For 1.5 s this is 90 frames. The source must still play after 84 and have stopped after
        // 96, a margin of 0.1 s on both sides of the end.
        const int frames = static_cast<int>(c.seconds * 60);
        for (int i = 0; i < frames - 6; ++i) world.Frame(1.0f / 60);
        EXPECT_TRUE(s->isPlaying());
        for (int i = 0; i < 12; ++i) world.Frame(1.0f / 60);
        EXPECT_FALSE(s->isPlaying());
    }
}

// A preloaded clip is decoded and uploaded once, and its first play reuses both: the file may even be gone by
// then. A silent device reads nothing ahead.
TEST_F(AudioSourceTest, APreloadedClipIsReadAndUploadedOnceAheadOfItsFirstPlay) {
    SoundAssets assets("preload_assets");
    const audio_test::ScratchDir& dir = assets.dir;
    const auto file = dir.Path() / "sounds/pop.wav";
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "playing");
        // Written again on each pass, because the pass before deleted it.
        ASSERT_TRUE(audio_test::WriteSoundFile(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000,
                                               std::vector<float>(800, 0.1f)));
        eng::World world;
        auto* audio = world.EnsureSystem<eng::AudioSystem>(eng::AudioDevice::Options{.headless = silent});
        if (!silent && audio->Device().IsSilent()) GTEST_SKIP() << "OpenAL's null driver did not open";
        audio->Preload("sounds/pop.wav");
        // With the file gone, a length or a sound can come only from what Preload kept.
        std::filesystem::remove(file);
        auto* s = world.CreateObject("o")->AddComponent<eng::AudioSource>();
        s->SetClip("sounds/pop.wav");
        if (silent) {
            EXPECT_EQ(s->clipLength(), 0.0f);  // nothing was read ahead, and the file is gone
            continue;
        }
        EXPECT_NEAR(s->clipLength(), 0.1f, 1e-4);
        // The cast relies on the silent case having left the loop body above, so the device here
        // is the OpenAL one.
        auto& al = static_cast<eng::OpenAlAudioDevice&>(audio->Device());
        EXPECT_EQ(al.Context().BufferCount(), 1u);
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        // The count is the same as before Play, so playing reused the uploaded buffer instead of
        // making a second.
        EXPECT_EQ(al.Context().BufferCount(), 1u);
    }
}

TEST_F(AudioSourceTest, MissingClipPlaysNothingAndIsReportedOnce) {
    int lines = 0;
    int id = eng::Log::AddListener(
        [&](eng::Severity, const std::string& m) { lines += m.find("no clip") != std::string::npos; });
    auto* s = w.CreateObject("o")->AddComponent<eng::AudioSource>();
    // Setting and playing the same missing clip three times must still give one report.
    for (int i = 0; i < 3; ++i) {
        s->SetClip("sounds/none.wav");
        s->Play();
    }
    // The listener refers to the local counter, so it has to be removed before this test returns.
    eng::Log::RemoveListener(id);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->clipLength(), 0.0f);
    EXPECT_EQ(lines, 1);
}

}  // namespace
