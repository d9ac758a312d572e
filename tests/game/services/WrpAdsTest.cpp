/*
 * Drives the ad wrapper through failed loads, shows, closes and switching off, and checks what its
 * callers would see. Time is a plain number in the fixture: a frame adds a quarter second and then
 * pumps the dispatcher, which is how answers, retries and callbacks arrive. Settings have to be
 * merged before the wrapper is made, because it asks for its ads at creation. Results are read
 * from the wrapper's parts, from the network singleton and, where exact moments matter, from the
 * trace file.
 */
#include "game/services/WrpAds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/MainThreadDispatcher.h"
#include "engine/platform/Trace.h"
#include "engine/ui/Screen.h"
#include "tests/game/GameTestFixture.h"

namespace {

using eng::AdFormat;
using eng::AdNetwork;

// The wrapper over the real network stand-in, on a clock the test moves in quarter seconds (exact in binary).
class WrpAdsTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        // Both clocks read the same variable, so a delay kept by the dispatcher and a time written
        // to the trace agree to the frame.
        eng::MainThreadDispatcher::Instance().SetClock([this] { return now; });
        eng::Trace::SetClock([this] { return now; });
        eng::Screen::SetSize(540, 960);
    }
    void TearDown() override {
        eng::Trace::Close();
        // The clocks hold a pointer to this fixture, which is destroyed after each test, so the
        // singletons must let go of them here.
        eng::Trace::SetClock(nullptr);
        eng::MainThreadDispatcher::Instance().SetClock(nullptr);
        GameTestFixture::TearDown();
    }
    void Use(const eng::Json& ads) {
        eng::Settings::Instance().Merge({{"ads", ads}});
        // Configure comes after the merge so that the network reads the new values.
        AdNetwork::Instance().Configure();
    }
    // One frame: the clock moves on and the dispatcher runs what is due, as in the program.
    void Step() {
        now += 0.25;
        eng::MainThreadDispatcher::Instance().Pump();
    }
    void Advance(double seconds) {
        // The tiny amount taken off the end keeps a rounding error from adding a frame:
        // Advance(0.5) from 100 runs the frames at 100.25 and 100.5, then stops.
        for (double end = now + seconds - 1e-9; now < end;) Step();
    }
    void StartTrace() { ASSERT_TRUE(eng::Trace::Open((root / "trace.jsonl").string())); }
    // "format action@t" for every ad line so far.
    std::vector<std::string> AdLines() {
        std::vector<std::string> out;
        std::ifstream in(root / "trace.jsonl");
        for (std::string l; std::getline(in, l);) {
            auto j = eng::Json::parse(l);
            if (j["kind"] != "ad") continue;
            char t[16];
            std::snprintf(t, sizeof t, "%.2f", j["t"].get<double>());
            out.push_back(j["format"].get<std::string>() + " " + j["action"].get<std::string>() + "@" + t);
        }
        return out;
    }
    static WrpAds Make() { return WrpAds("app", "inter", "banner", "rewarded", {}); }

    double now = 100;
};

TEST_F(WrpAdsTest, AdsOffAtCreationMakeNoPartsAndAskForNothing) {
    GD::Instance().ads_on = false;
    StartTrace();
    WrpAds ads = Make();
    // Ten seconds is twice the retry delay, so a late request would reach the trace as well.
    Advance(10);
    EXPECT_EQ(ads.Reward(), nullptr);
    EXPECT_EQ(ads.Inter(), nullptr);
    EXPECT_EQ(ads.Banner(), nullptr);
    EXPECT_FALSE(ads.IsFullScreenAdOpen());
    EXPECT_FALSE(AdNetwork::Instance().initialized());
    eng::Trace::Close();
    EXPECT_EQ(AdLines(), std::vector<std::string>{});
}

// With a latency of 0.5 s, a load asked for at 0 fails at 0.5, is asked for again at 5.5, fails at
// 6 and is asked for once more at 11, where the run ends before the answer. That makes five lines
// for each of the three formats.
TEST_F(WrpAdsTest, EveryFailedLoadIsAskedAgainFiveSecondsLater) {
    Use({{"fill_rate", 0}, {"latency_seconds", 0.5}});
    // Set before the trace opens and the wrapper is made, so the times in the trace read as
    // seconds since creation.
    now = 0;
    StartTrace();
    WrpAds ads = Make();
    Advance(11);
    eng::Trace::Close();
    // Sorted: the three formats ask and fail at the same moments.
    std::vector<std::string> lines = AdLines();
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> want = {
        "banner failed@0.50",       "banner failed@6.00",     "banner load@0.00",
        "banner load@11.00",        "banner load@5.50",       "interstitial failed@0.50",
        "interstitial failed@6.00", "interstitial load@0.00", "interstitial load@11.00",
        "interstitial load@5.50",   "rewarded failed@0.50",   "rewarded failed@6.00",
        "rewarded load@0.00",       "rewarded load@11.00",    "rewarded load@5.50"};
    EXPECT_EQ(lines, want);
    EXPECT_FALSE(ads.Inter()->IsReady());
    EXPECT_FALSE(ads.Reward()->IsReady());
    EXPECT_FALSE(ads.Banner()->IsShowing());
}

TEST_F(WrpAdsTest, TheBannerShowsWhileItsLastLoadSucceeded) {
    Use({{"fail_next", 1}, {"latency_seconds", 0}, {"banner_height_dp", 50}});
    // The first load (the interstitial's) fails; the banner's succeeds at once.
    WrpAds ads = Make();
    WrpBanner& banner = *ads.Banner();
    EXPECT_EQ(banner.Position(), WrpBanner::PositionBanner::BOTTON);
    // Even with no latency the answer waits for the next pump, so nothing shows in the frame of
    // creation.
    EXPECT_FALSE(banner.IsShowing());
    Step();
    EXPECT_TRUE(banner.IsShowing());
    EXPECT_TRUE(AdNetwork::Instance().IsShowing(AdFormat::Banner));
    EXPECT_EQ(banner.HeightInPixels(), 75.0f);  // 50 dp on a 540-pixel-wide, 360 dp screen
    EXPECT_FALSE(ads.Inter()->IsReady());
    // The failure arrived at 100.25, so this wait ends at 105.25, the frame in which the new
    // request goes out.
    Advance(5);
    EXPECT_FALSE(ads.Inter()->IsReady());
    Step();  // asked again 5 s after the failure, answered at the next frame
    EXPECT_TRUE(ads.Inter()->IsReady());
}

TEST_F(WrpAdsTest, AdsSwitchedOffDuringARunStopBannerAndInterstitialButNotTheReward) {
    SDKs::Create();
    WrpAds& ads = SDKs::Instance()->ads();
    Step();
    ASSERT_TRUE(ads.Banner()->IsShowing());
    ASSERT_TRUE(ads.Inter()->IsReady());
    SDKs::AdsOn(false);
    EXPECT_FALSE(ads.Banner()->IsShowing());
    EXPECT_EQ(ads.Banner()->HeightInPixels(), 0.0f);
    EXPECT_FALSE(ads.Inter()->IsReady());
    ads.Inter()->Show();
    EXPECT_FALSE(ads.IsFullScreenAdOpen());

    // The rewarded video still plays and rewards.
    int rewards = 0;
    ASSERT_TRUE(ads.Reward()->IsReady());
    ads.Reward()->OnRewarded = [&] { ++rewards; };
    ads.Reward()->Show();
    EXPECT_TRUE(ads.IsFullScreenAdOpen());
    Step();
    Step();
    EXPECT_EQ(rewards, 1);

    // Hidden and reset: gone for the rest of the run, even with ads back on and reloads due.
    SDKs::Instance()->AdsHide();
    EXPECT_FALSE(AdNetwork::Instance().IsShowing(AdFormat::Banner));
    SDKs::AdsOn(true);
    ads.Banner()->load();
    // Twenty seconds outlast the five-second retry delay several times over, so a pending reload
    // would have had time to bring the banner back.
    Advance(20);
    EXPECT_FALSE(ads.Banner()->IsShowing());
    EXPECT_EQ(ads.Banner()->HeightInPixels(), 0.0f);
    EXPECT_FALSE(AdNetwork::Instance().IsShowing(AdFormat::Banner));
    EXPECT_FALSE(AdNetwork::Instance().IsLoaded(AdFormat::Banner));
}

TEST_F(WrpAdsTest, TheRewardComesOncePerShowAFrameAfterTheNetworkAndOnlyWhenAsked) {
    Use({{"latency_seconds", 0}, {"reward_seconds", 1}});
    WrpAds ads = Make();
    WrpReward& reward = *ads.Reward();
    Step();
    int rewards = 0;
    reward.OnRewarded = [&] { ++rewards; };
    reward.Show();
    EXPECT_FALSE(reward.IsReady());
    reward.Show();  // not ready: nothing
    while (!AdNetwork::Instance().RewardEarned()) Step();
    EXPECT_EQ(rewards, 0) << "one frame after the network reports it";
    Step();
    EXPECT_EQ(rewards, 1);
    Advance(3);
    AdNetwork::Instance().Close();
    Step();  // the close arrives
    // If the close arrived at T, this reaches T + 4.75. The half second after it covers the
    // request at T + 5 and its answer at T + 5.25.
    Advance(4.75);
    EXPECT_FALSE(reward.IsReady());
    Advance(0.5);
    ASSERT_TRUE(reward.IsReady()) << "asked again 5 s after the close";
    EXPECT_EQ(rewards, 1);

    struct Case {
        const char* what;
        bool setCallback;
        double closeAfter;
        int rewards;
    } cases[] = {{"watched", true, 2, 1}, {"closed early", true, 0.5, 0}, {"nobody asked", false, 2, 0}};
    // The reward falls due after 1 s of play, so closing after 2 s earns it and closing after 0.5
    // s does not. The cases share one wrapper, so each must leave a loaded video for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(reward.IsReady());
        rewards = 0;
        reward.OnRewarded = c.setCallback ? std::function<void()>([&] { ++rewards; }) : nullptr;
        reward.Show();
        Advance(c.closeAfter);
        AdNetwork::Instance().Close();
        // Covers the frame for the close, the five-second wait and the frame for the answer, 5.5 s
        // in all.
        Advance(6);
        EXPECT_EQ(rewards, c.rewards);
    }
}

TEST_F(WrpAdsTest, AClosedInterstitialCallsOnCloseNextFrameAndLoadsAgainFiveSecondsLater) {
    Use({{"latency_seconds", 0}});
    WrpAds ads = Make();
    WrpInterstitial& inter = *ads.Inter();
    Step();
    int closes = 0;
    inter.OnClose = [&] { ++closes; };
    inter.Show();
    EXPECT_TRUE(ads.IsFullScreenAdOpen());
    Step();
    AdNetwork::Instance().Close();
    // The open state ends with the network's close itself, two frames before OnClose is called.
    EXPECT_FALSE(ads.IsFullScreenAdOpen());
    Step();  // the network's close arrives
    EXPECT_EQ(closes, 0);
    Step();
    EXPECT_EQ(closes, 1);
    // The close arrived one frame ago, so this ends 4.75 s after it and the next wait ends 5.25 s
    // after it, just past the reload and its answer.
    Advance(4.5);
    EXPECT_FALSE(inter.IsReady());
    Advance(0.5);
    EXPECT_TRUE(inter.IsReady());
    EXPECT_EQ(closes, 1);
}

TEST_F(WrpAdsTest, AGoneWrapperIgnoresAnswersStillOnTheirWay) {
    Use({{"fill_rate", 0}, {"latency_seconds", 1}});
    {
        WrpAds ads = Make();
        // The failure came at 101, so the retries fall due at 106. The wrapper is gone by 101.5,
        // and the wait below runs well past that moment.
        Advance(1.5);  // failed; reloads scheduled
    }
    Advance(10);  // nothing runs into the destroyed parts (ASan would see it)
    EXPECT_FALSE(AdNetwork::Instance().IsLoaded(AdFormat::Interstitial));
}

}  // namespace
