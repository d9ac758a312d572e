/*
 * Reaches the rewarded video through SDKs, which showing and readiness checks create on demand,
 * while the other calls settle for an existing one.
 */
#include "game/session/ContinueAds.h"

#include "game/services/SDKs.h"

namespace {
WrpAds& Ads() {
    SDKs::Create();
    return SDKs::Instance()->ads();
}
}  // namespace

bool ContinueAds::RewardReady() {
    WrpReward* r = Ads().Reward();
    return r && r->IsReady();
}

bool ContinueAds::ShowReward(std::function<void()> onRewarded) {
    WrpReward* r = Ads().Reward();
    if (!r || !r->IsReady()) return false;
    // Replaces any earlier callback: only the offer asking now is paid.
    r->OnRewarded = std::move(onRewarded);
    r->Show();
    return true;
}

// With no SDKs instance there is no callback to drop, so none is created during teardown.
void ContinueAds::ClearReward() {
    if (SDKs* sdk = SDKs::Instance())
        if (WrpReward* r = sdk->ads().Reward()) r->OnRewarded = nullptr;
}

bool ContinueAds::FullScreenAdOpen() {
    SDKs* sdk = SDKs::Instance();
    return sdk && sdk->ads().IsFullScreenAdOpen();
}
