#pragma once
// The ads wrapper over the ad network: a banner at the bottom of the screen, an interstitial between levels
// and a rewarded video that buys a continue. With ads switched off at creation none of the three parts
// exists. Every failed load, and every close, is answered by a new load 5 s later; callers never handle ad
// failures. Game code is only ever called on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/services/WrpBanner.h"
#include "game/services/WrpInterstitial.h"
#include "game/services/WrpReward.h"

class WrpAds {
public:
    WrpAds(std::string pIdApp, std::string pIdInter, std::string pIdBanner, std::string pIdReward,
           std::vector<std::string> pIdTestDevices);
    ~WrpAds();
    WrpAds(const WrpAds&) = delete;
    WrpAds& operator=(const WrpAds&) = delete;

    // Each is null when ads were off at creation.
    WrpReward* Reward() { return reward.get(); }
    WrpInterstitial* Inter() { return inter.get(); }
    WrpBanner* Banner() { return banner.get(); }
    // An interstitial or rewarded video is on screen.
    bool IsFullScreenAdOpen() const;

    const std::string& AppId() const { return idApp_; }

    // The debug-log hook every ad event passes through (written only with the verbose switch on).
    static void log(const std::string& text);
    // After a failure or a close, the next load waits this long.
    static constexpr double kReloadSeconds = 5.0;

private:
    std::unique_ptr<WrpReward> reward;
    std::unique_ptr<WrpInterstitial> inter;
    std::unique_ptr<WrpBanner> banner;
    std::string idApp_;
};
