#include "game/session/ContinueAds.h"

#include "game/services/SDKs.h"

namespace {
WrpAds& Ads() {
    SDKs::Create();
    return SDKs::Instance()->ads();
}
}  // namespace

bool ContinueAds::RewardReady() {
    return Ads().IsRewardedReady();
}

bool ContinueAds::ShowReward(std::function<void()> onRewarded) {
    if (!Ads().IsRewardedReady()) return false;
    Ads().ShowRewarded(std::move(onRewarded));
    return true;
}

void ContinueAds::ClearReward() {}

bool ContinueAds::FullScreenAdOpen() {
    return false;
}
