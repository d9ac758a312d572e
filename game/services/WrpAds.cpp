#include "game/services/WrpAds.h"

#include "engine/platform/MainThreadDispatcher.h"
#include "engine/platform/Trace.h"

WrpAds::WrpAds(std::string appId, std::string interstitialId, std::string bannerId, std::string rewardedId,
               std::vector<std::string> testDevices)
    : appId_(std::move(appId)),
      interstitialId_(std::move(interstitialId)),
      bannerId_(std::move(bannerId)),
      rewardedId_(std::move(rewardedId)),
      testDevices_(std::move(testDevices)) {}

void WrpAds::OnLoaded(Format f) {
    (f == Format::Interstitial ? interstitialLoaded_ : rewardedLoaded_) = true;
}

void WrpAds::ShowInterstitial() {
    if (!interstitialLoaded_) return;
    interstitialLoaded_ = false;
    eng::Trace::Write("ad", {{"format", "interstitial"}});
}

void WrpAds::ShowRewarded(std::function<void()> onRewarded) {
    if (!rewardedLoaded_) return;
    rewardedLoaded_ = false;
    eng::Trace::Write("ad", {{"format", "rewarded"}});
    // The network calls back from its own thread once the video was watched.
    if (onRewarded) eng::MainThreadDispatcher::Instance().Post(std::move(onRewarded));
}
