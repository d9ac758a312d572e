/*
 * Starts the ad network and builds the three ad parts, provided the ads switch is on at
 * construction. The parts set their listeners and ask for their first ads in their own
 * constructors, so the network has to be initialised before them.
 */
#include "game/services/WrpAds.h"

#include "engine/core/Log.h"
#include "engine/platform/AdNetwork.h"
#include "game/services/SDKs.h"

namespace {
// Verbose logging of the wrapper.
constexpr bool ADS_LOG = false;
}  // namespace

WrpAds::WrpAds(std::string pIdApp, std::string pIdInter, std::string pIdBanner, std::string pIdReward,
               std::vector<std::string> pIdTestDevices)
    : idApp_(std::move(pIdApp)) {
    // The three pointers stay null on this path, even if ads are switched on later.
    if (!SDKs::AdsOn()) return;
    eng::AdNetwork::Instance().Initialize(idApp_);
    inter = std::make_unique<WrpInterstitial>(std::move(pIdInter), pIdTestDevices);
    reward = std::make_unique<WrpReward>(std::move(pIdReward), pIdTestDevices);
    // The device list is moved only into the last part; one built after it would get an empty
    // list.
    banner = std::make_unique<WrpBanner>(std::move(pIdBanner), WrpBanner::PositionBanner::BOTTON,
                                         std::move(pIdTestDevices));
}

WrpAds::~WrpAds() = default;

bool WrpAds::IsFullScreenAdOpen() const {
    return (inter || reward) && eng::AdNetwork::Instance().IsFullScreenOpen();
}

void WrpAds::log(const std::string& text) {
    if constexpr (ADS_LOG) eng::Log::Info("ads: " + text);
    (void)text;
}
