#include "game/services/WrpAds.h"

#include <gtest/gtest.h>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/MainThreadDispatcher.h"
#include "tests/game/GameTestFixture.h"

namespace {

class WrpAdsTest : public GameTestFixture {
protected:
    static void Pump() { eng::MainThreadDispatcher::Instance().Pump(); }
};

TEST_F(WrpAdsTest, PartsLoadAtCreationAndShowingUsesAnAdUp) {
    WrpAds ads("app", "inter", "banner", "rewarded", {});
    ASSERT_NE(ads.Inter(), nullptr);
    ASSERT_NE(ads.Reward(), nullptr);
    ASSERT_NE(ads.Banner(), nullptr);
    EXPECT_FALSE(ads.Inter()->IsReady());
    EXPECT_FALSE(ads.Reward()->IsReady());
    Pump();
    EXPECT_TRUE(ads.Inter()->IsReady());
    EXPECT_TRUE(ads.Reward()->IsReady());
    ads.Inter()->Show();
    EXPECT_FALSE(ads.Inter()->IsReady());
    EXPECT_TRUE(ads.IsFullScreenAdOpen());
}

}  // namespace
