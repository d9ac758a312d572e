#include "game/services/WrpAds.h"

#include <gtest/gtest.h>

#include "engine/platform/MainThreadDispatcher.h"
#include "engine/platform/Trace.h"
#include "tests/game/GameTestFixture.h"

namespace {

class WrpAdsTest : public GameTestFixture {};

TEST_F(WrpAdsTest, AnAdIsReadyOnceLoadedAndShowingUsesItUp) {
    WrpAds ads("app", "inter", "banner", "rewarded", {});
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_FALSE(ads.IsRewardedReady());
    int rewards = 0;
    ads.ShowRewarded([&] { ++rewards; });  // nothing loaded: nothing shown, no reward
    ads.ShowInterstitial();
    eng::MainThreadDispatcher::Instance().Pump();
    EXPECT_EQ(rewards, 0);

    ads.OnLoaded(WrpAds::Format::Interstitial);
    EXPECT_TRUE(ads.IsInterstitialReady());
    EXPECT_FALSE(ads.IsRewardedReady());  // each format on its own
    ads.ShowInterstitial();
    EXPECT_FALSE(ads.IsInterstitialReady());

    ads.OnLoaded(WrpAds::Format::Rewarded);
    ads.ShowRewarded([&] { ++rewards; });
    EXPECT_FALSE(ads.IsRewardedReady());
    EXPECT_EQ(rewards, 0) << "the reward arrives on the main thread, not inside the call";
    eng::MainThreadDispatcher::Instance().Pump();
    EXPECT_EQ(rewards, 1);
}

TEST_F(WrpAdsTest, EachShowIsTraced) {
    const std::string path = (root / "trace.jsonl").string();
    ASSERT_TRUE(eng::Trace::Open(path));
    WrpAds ads("app", "inter", "banner", "rewarded", {});
    ads.OnLoaded(WrpAds::Format::Interstitial);
    ads.ShowInterstitial();
    ads.ShowInterstitial();  // used up: not shown again
    ads.OnLoaded(WrpAds::Format::Rewarded);
    ads.ShowRewarded(nullptr);
    eng::Trace::Close();
    const std::string text = ReadFile("trace.jsonl");
    EXPECT_NE(text.find(R"("kind":"ad","format":"interstitial")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("kind":"ad","format":"rewarded")"), std::string::npos) << text;
    EXPECT_EQ(text.find("interstitial"), text.rfind("interstitial")) << text;
}

}  // namespace
