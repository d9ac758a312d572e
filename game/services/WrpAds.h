#pragma once
// The ads wrapper: banner, interstitial and rewarded formats. For now it only keeps its ids; the formats
// arrive with the advertising work.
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

private:
    std::string appId_, interstitialId_, bannerId_, rewardedId_;
    std::vector<std::string> testDevices_;
};
