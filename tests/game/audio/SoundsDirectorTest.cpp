/*
 * Drives a SoundsDirector over short tones made in code and reads its effect players, music player
 * and saved switch directly. Make has to run before a test uses sd, except in the template test,
 * which takes sd from the object it instantiates. PLay and TurnSound act at once, so their results
 * are checked without running a frame. The delayed music start, the track changes and the gradual
 * volume changes need world time, which Frame and Run advance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "game/audio/SoundsDirector.h"
#include "tests/game/GameTestFixture.h"

namespace {

class SoundsDirectorTest : public GameTestFixture {
protected:
    // A director over tones made in code: effects of 1 s, tracks of `trackSeconds`.
    SoundsDirector& Make(float trackSeconds = 30, bool soundOn = true) {
        auto& audio = eng::AudioSystem::Of(*world);
        // Registers a mono clip at 8000 samples per second, so the sample count fixes its length:
        // 0.5 s gives 4000 samples. It returns the name so that a clip can be registered and
        // assigned in one expression.
        auto tone = [&](const std::string& name, float seconds) {
            audio.Clips().Add(eng::AudioClip::FromSamples(
                name, std::vector<int16_t>(static_cast<size_t>(8000 * seconds), 1000), 1, 8000));
            return name;
        };
        // Set before the component exists, so the director meets the saved switch already in place
        // when it starts.
        GD::Instance().sound_on = soundOn;
        auto* o = world->CreateObject("sounds");
        sd = o->AddComponent<SoundsDirector>();
        for (int i = 0; i < 4; ++i)
            sd->musics.push_back({tone("track" + std::to_string(i), trackSeconds), 1.0f});
        sd->c_splash = tone("fx_splash", 1);
        sd->c_splash_generator = tone("fx_splash_generator", 1);
        sd->c_end_point = tone("fx_end_point", 1);
        sd->c_check_point = tone("fx_check_point", 1);
        sd->c_portal = tone("fx_portal", 1);
        sd->c_bubl_dead = tone("fx_bubl_dead", 1);
        sd->c_star = tone("fx_star", 1);
        sd->c_lock = tone("fx_lock", 1);
        sd->c_open_item = tone("fx_open_item", 1);
        sd->c_click = tone("fx_click", 1);
        sd->c_flip_world = tone("fx_flip_world", 1);
        // Runs the first frame only after the playlist and the clip names are filled in. Tests
        // rely on the players being there as soon as Make returns.
        Frame();
        return *sd;
    }
    int PlayingEffects() {
        int n = 0;
        for (auto& p : sd->as_sounds) n += p->isPlaying();
        return n;
    }
    SoundsDirector* sd = nullptr;
};

TEST_F(SoundsDirectorTest, EffectTable) {
    Make();
    struct Case {
        const char* name;
        // A pointer to member lets the table name the clip field, whose value is then read from
        // this test's director when the case is checked.
        const std::string SoundsDirector::*clip;
        float volume, pitchMin, pitchMax, pitchStep;
    } cases[] = {
        {"splash", &SoundsDirector::c_splash, 0.4f, 1.0f, 1.55f, 0.05f},
        {"end_point", &SoundsDirector::c_end_point, 1, 1, 1, 0},
        {"check_point", &SoundsDirector::c_check_point, 1, 1, 1, 0},
        {"splash_generator", &SoundsDirector::c_splash_generator, 0.8f, 1.0f, 1.4f, 0.1f},
        {"portal", &SoundsDirector::c_portal, 0.8f, 0.85f, 1.05f, 0.1f},
        {"bubl_deal", &SoundsDirector::c_bubl_dead, 0.9f, 0.9f, 0.9f, 0},
        {"star", &SoundsDirector::c_star, 0.9f, 1.1f, 1.1f, 0},
        {"lock", &SoundsDirector::c_lock, 0.9f, 1, 1, 0},
        {"open_item", &SoundsDirector::c_open_item, 0.9f, 1, 1, 0},
        {"click", &SoundsDirector::c_click, 0.6f, 1, 1, 0},
        {"flip_world", &SoundsDirector::c_flip_world, 0.65f, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pitch may differ from one call to the next, so each effect is drawn 20 times.
        // Stopping all players first makes the effect land in as_sounds[0]; otherwise later draws
        // would go to other free players and the checks would read an old one.
        for (int draw = 0; draw < 20; ++draw) {
            for (auto& p : sd->as_sounds) p->Stop();
            sd->PLay(c.name);
            auto& p = *sd->as_sounds[0];
            EXPECT_TRUE(p.isPlaying());
            EXPECT_EQ(p.clip, (*sd).*c.clip);
            EXPECT_FLOAT_EQ(p.volume, c.volume);
            EXPECT_FALSE(p.loop);
            EXPECT_GE(p.pitch, c.pitchMin - 1e-5f);
            EXPECT_LE(p.pitch, c.pitchMax + 1e-5f);
            // A pitch with a step must be the minimum plus a whole number of steps: for "portal"
            // 0.85, 0.95 or 1.05, giving k = 0, 1 or 2. Fixed pitches have step 0, which would
            // divide by zero here, and their equal bounds already pin them.
            if (c.pitchStep > 0) {
                float k = (p.pitch - c.pitchMin) / c.pitchStep;
                EXPECT_NEAR(k, std::round(k), 1e-3) << "pitch on the rule's grid";
            }
        }
    }
}

TEST_F(SoundsDirectorTest, UnknownNamesAndSoundOffPlayNothing) {
    Make();
    // Names match exactly, case included. "bubl_dead" resembles the clip field c_bubl_dead, but
    // the name that plays is "bubl_deal".
    sd->PLay("bubl_dead");
    sd->PLay("Click");
    EXPECT_EQ(PlayingEffects(), 0);
    sd->TurnSound(false);
    sd->PLay("splash");
    EXPECT_EQ(PlayingEffects(), 0);
}

TEST_F(SoundsDirectorTest, EleventhEffectInOneFrameRestartsTheFirstPlayer) {
    Make();
    // No frame runs between the calls and each tone lasts 1 s, so the ten clicks keep ten players
    // busy.
    for (int i = 0; i < 10; ++i) sd->PLay("click");
    EXPECT_EQ(PlayingEffects(), 10);
    sd->PLay("star");
    EXPECT_EQ(sd->as_sounds[0]->clip, sd->c_star);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(sd->as_sounds[i]->clip, sd->c_click);
    // A finished player is free again and is taken before the busy first one.
    sd->as_sounds[4]->Stop();
    sd->PLay("lock");
    EXPECT_EQ(sd->as_sounds[4]->clip, sd->c_lock);
}

TEST_F(SoundsDirectorTest, MusicStartsAfterADelayAndMovesOnAfterEachTrack) {
    Make(0.5f);
    EXPECT_FALSE(sd->as_music->isPlaying());
    // The music is still silent after 1.15 s and plays by 1.25 s, which brackets the start delay.
    Run(1.15);
    EXPECT_FALSE(sd->as_music->isPlaying());
    Run(0.1);
    EXPECT_TRUE(sd->as_music->isPlaying());
    EXPECT_EQ(sd->as_music->clip, "track0");
    // Each track plays once; when its length has passed another one starts (a frame's gap at most).
    int silentFrames = 0;
    for (int i = 0; i < 150; ++i) {
        Frame();
        // Silent frames are counted rather than forbidden, since a change of track may leave a
        // short gap.
        silentFrames += !sd->as_music->isPlaying();
    }
    EXPECT_LE(silentFrames, 6);
}

TEST_F(SoundsDirectorTest, SoundOffStopsEverythingAndNoNextTrackIsScheduled) {
    Make(0.5f);
    Run(1.3);
    sd->PLay("click");
    sd->TurnSound(false);
    EXPECT_FALSE(sd->as_music->isPlaying());
    EXPECT_EQ(PlayingEffects(), 0);
    // The switch must already be in the save file when TurnSound returns, as no frame has run
    // since.
    EXPECT_NE(ReadFile("GDB").find("\"sound_on\":false"), std::string::npos);
    // With the sound off, asking for the next track must not add a routine. The 2 s run afterwards
    // outlasts both the start delay and a 0.5 s track, so a start left pending from before would
    // show up.
    size_t routines = world->routines().Count();
    sd->turnNextMusic();
    EXPECT_EQ(world->routines().Count(), routines);
    Run(2);
    EXPECT_FALSE(sd->as_music->isPlaying());
}

TEST_F(SoundsDirectorTest, SavedSwitchOffKeepsTheMusicSilent) {
    Make(0.5f, false);
    EXPECT_FALSE(sd->IsSoundOn());
    Run(2);
    EXPECT_FALSE(sd->as_music->isPlaying());
}

TEST_F(SoundsDirectorTest, SwitchingOnRestartsWithTheOpeningTrack) {
    Make();
    Run(1.3);
    // Moving to the last track first makes a restart distinguishable from resuming the track that
    // was playing.
    sd->PlayMusic(sd->musics[3]);
    EXPECT_EQ(sd->as_music->clip, "track3");
    sd->TurnSound(false);
    sd->TurnSound(true);
    EXPECT_TRUE(sd->as_music->isPlaying());
    EXPECT_EQ(sd->as_music->clip, "track0");
}

TEST_F(SoundsDirectorTest, VolumeChangeStopsNearTheTarget) {
    Make();
    Run(1.3);
    sd->SetVolumeMusic(0.5f, 0);
    EXPECT_FLOAT_EQ(sd->as_music->volume, 0.5f);
    // Going from 0.5 to 1 in 1 s is 0.5 per second, so the volume comes within 0.1 of the target
    // after 0.4 / 0.5 = 0.8 s, the time expected below. stoppedAt keeps the time of the last frame
    // that changed the volume.
    sd->SetVolumeMusic(1, 1);
    double started = world->time().time, stoppedAt = -1;
    float last = sd->as_music->volume;
    for (int i = 0; i < 120; ++i) {
        Frame();
        if (sd->as_music->volume != last) {
            last = sd->as_music->volume;
            stoppedAt = world->time().time;
        }
    }
    EXPECT_GT(last, 0.87f);
    EXPECT_LE(last, 0.9f) << "the change ends within 0.1 of its target";
    EXPECT_NEAR(stoppedAt - started, 0.8, 0.05);

    // A change that starts within 0.1 of its target does nothing.
    sd->SetVolumeMusic(0.95f, 1);
    Run(0.5);
    EXPECT_FLOAT_EQ(sd->as_music->volume, last);
}

TEST_F(SoundsDirectorTest, VolumeChangeEndsWhenALongFramePassesTheTarget) {
    Make();
    Run(1.3);
    sd->SetVolumeMusic(0.5f, 0);
    sd->SetVolumeMusic(1, 0.1f);  // 5 per second: one frame of 0.2 s jumps over 0.9..1.1
    Frame(0.2f);
    // The long frame alone would carry the volume from 0.5 to 1.5. It has to end on exactly 1 and
    // stay there during these further frames.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(sd->as_music->volume, 1.0f);
}

TEST_F(SoundsDirectorTest, SecondVolumeChangeReplacesTheFirst) {
    Make();
    Run(1.3);
    sd->SetVolumeMusic(0.2f, 0);
    sd->SetVolumeMusic(1, 1);
    Run(0.2);
    // After 0.2 s at 0.8 per second the first change has reached about 0.36. The immediate set
    // must also cancel it, or it would go on raising the volume during the next second.
    sd->SetVolumeMusic(0.2f, 0);
    Run(1);
    EXPECT_FLOAT_EQ(sd->as_music->volume, 0.2f);
}

TEST_F(SoundsDirectorTest, ShippedTemplateFindsItsClips) {
    eng::Object* o = eng::Instantiate(eng::TemplateRef{"sounds_director"});
    ASSERT_NE(o, nullptr);
    sd = o->GetComponent<SoundsDirector>();
    ASSERT_NE(sd, nullptr);
    Frame();
    sd->PLay("click");
    EXPECT_TRUE(sd->as_sounds[0]->isPlaying());
    EXPECT_GT(sd->as_sounds[0]->clipLength(), 0.0f);
    Run(1.3);
    EXPECT_TRUE(sd->as_music->isPlaying());
    EXPECT_GT(sd->as_music->clipLength(), 5.0f);
    // Checked after both an effect and the music have started, so a failed lookup for either would
    // have been logged by now.
    EXPECT_EQ(Logged("audio: no clip"), 0);
    // Headless, nothing is decoded: tracks and effects take their lengths from their headers.
    auto& audio = eng::AudioSystem::Of(*world);
    for (const Music& m : sd->musics) {
        SCOPED_TRACE(m.clip);
        auto track = audio.Clip(m.clip);
        ASSERT_TRUE(track);
        EXPECT_TRUE(track->IsStreamed());
        EXPECT_TRUE(track->Samples().empty());
    }
    EXPECT_FLOAT_EQ(sd->as_music->clipLength(), audio.Clip(sd->musics[0].clip)->Length());
    auto click = audio.Clip(sd->c_click);
    ASSERT_TRUE(click);
    EXPECT_TRUE(click->IsStreamed());
    EXPECT_GT(click->Length(), 0.0f);
}

}  // namespace
