#include "game/services/WrpAds.h"

WrpAds::WrpAds(std::string appId, std::string interstitialId, std::string bannerId, std::string rewardedId,
               std::vector<std::string> testDevices)
    : appId_(std::move(appId)),
      interstitialId_(std::move(interstitialId)),
      bannerId_(std::move(bannerId)),
      rewardedId_(std::move(rewardedId)),
      testDevices_(std::move(testDevices)) {}
