#pragma once
// The ads wrapper: banner, interstitial and rewarded formats. No ad network is built in yet: an ad is ready
// once the network reports it loaded (OnLoaded), and showing one uses it up. The rewarded video's reward
// arrives on the main thread. Each show is written to the trace ("ad").
#include <functional>
#include <string>
#include <vector>

class WrpAds {
public:
    WrpAds(std::string appId, std::string interstitialId, std::string bannerId, std::string rewardedId,
           std::vector<std::string> testDevices);

    const std::string& AppId() const { return appId_; }
    const std::string& InterstitialId() const { return interstitialId_; }
    const std::string& BannerId() const { return bannerId_; }
    const std::string& RewardedId() const { return rewardedId_; }
    // Hides and drops the banner.
    void HideAndResetBanner() {}

    enum class Format { Interstitial, Rewarded };
    // The network's report that an ad of that format is loaded and may be shown.
    void OnLoaded(Format f);
    bool IsInterstitialReady() const { return interstitialLoaded_; }
    bool IsRewardedReady() const { return rewardedLoaded_; }
    // Each does nothing when no ad is ready.
    void ShowInterstitial();
    void ShowRewarded(std::function<void()> onRewarded);

private:
    std::string appId_, interstitialId_, bannerId_, rewardedId_;
    std::vector<std::string> testDevices_;
    bool interstitialLoaded_ = false, rewardedLoaded_ = false;
};
