/*
 * Drives a world, an ad network and the pause system frame by frame on a hand-set clock. While an
 * ad is open, game time and sound stand still and the back key goes to the ad; once it closes, the
 * game's own time scale returns.
 */
#include "app/FullScreenAdPause.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/Settings.h"

namespace {

using eng::AdFormat;

// What the game sees in each frame's Update.
struct Watcher : eng::Component {
    // A value no frame gives, so a later 0 proves that Update still ran while time stood still.
    float dt = -1;
    bool back = false;
    void Update() override {
        dt = eng::Time::deltaTime();
        back = eng::Input::State().KeyPressed(eng::InputKey::Back);
    }
};

struct FullScreenAdPauseTest : ::testing::Test {
    // The latency is set to 0 before the network is configured, so the ad loaded here is ready to
    // show after the closing Frame.
    FullScreenAdPauseTest() {
        eng::Input::State().Clear();
        dispatcher.SetClock([this] { return now; });
        settings.Merge({{"ads", {{"latency_seconds", 0}}}});
        network.Configure(settings);
        audio = w.EnsureSystem<eng::AudioSystem>();
        pause = w.EnsureSystem<FullScreenAdPause>(network);
        watcher = w.CreateObject("watcher")->AddComponent<Watcher>();
        network.Load(AdFormat::Interstitial, "i");
        Frame();
    }
    ~FullScreenAdPauseTest() override { eng::Input::State().Clear(); }
    // The key is set after BeginFrame and before the world's frame, so components see a press in
    // the frame it happens.
    void Frame(bool backDown = false) {
        now += 0.1;
        dispatcher.Pump();
        eng::Input::State().BeginFrame();
        eng::Input::State().SetKey(eng::InputKey::Back, backDown);
        w.Frame(0.1f);
    }

    // Members are destroyed in reverse order: the world goes before the network its pause system
    // was given, and the network before its dispatcher.
    double now = 0;
    eng::MainThreadDispatcher dispatcher;
    eng::Settings settings;
    eng::AdNetwork network{dispatcher};
    eng::World w;
    eng::AudioSystem* audio = nullptr;
    FullScreenAdPause* pause = nullptr;
    Watcher* watcher = nullptr;
};

TEST_F(FullScreenAdPauseTest, GameTimeAndSoundStandStillWhileAnAdIsOpen) {
    w.time().timeScale = 0.5f;  // the game's own scale comes back afterwards
    Frame();
    const double gameTime = w.time().time;
    ASSERT_TRUE(network.Show(AdFormat::Interstitial));
    Frame();  // the frame it opened in had already taken its time
    EXPECT_TRUE(pause->suspended());
    EXPECT_TRUE(audio->Device().Paused());
    const double frozenAt = w.time().time;
    // One frame of 0.1 s at scale 0.5 gives 0.05.
    EXPECT_NEAR(frozenAt - gameTime, 0.05, 1e-6);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(w.time().time, frozenAt);
    EXPECT_EQ(watcher->dt, 0.0f);
    network.Close();
    Frame();
    EXPECT_FALSE(pause->suspended());
    EXPECT_FALSE(audio->Device().Paused());
    EXPECT_EQ(w.time().timeScale, 0.5f);
    Frame();
    // Two frames have passed since the ad closed, but only the second moved game time.
    EXPECT_NEAR(w.time().time - frozenAt, 0.05, 1e-6);
}

TEST_F(FullScreenAdPauseTest, TheBackKeyClosesTheAdAndNeverReachesTheGame) {
    Frame(true);
    EXPECT_TRUE(watcher->back) << "without an ad the game has it";
    // Releases the key, so that the next key down is a fresh press.
    Frame();
    ASSERT_TRUE(network.Show(AdFormat::Interstitial));
    Frame();
    Frame(true);
    EXPECT_FALSE(watcher->back);
    EXPECT_FALSE(network.IsFullScreenOpen());
}

}  // namespace
