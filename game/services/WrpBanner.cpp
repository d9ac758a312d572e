/*
 * Keeps one banner in step with its load results: a Loaded event shows it, a Failed event queues a
 * delayed load and hides it. The listener and the delayed load reach the object through a weak
 * pointer to self_, so they do nothing once it is destroyed. bannerView guards the network calls,
 * and clearing it in HideAndReset also ends the reload cycle.
 */
#include "game/services/WrpBanner.h"

#include "engine/platform/AdNetwork.h"
#include "engine/platform/MainThreadDispatcher.h"
#include "engine/ui/AdOverlay.h"
#include "game/services/SDKs.h"
#include "game/services/WrpAds.h"

using eng::AdFormat;
using eng::AdNetwork;

WrpBanner::WrpBanner(std::string pIdBanner, PositionBanner pPosition, std::vector<std::string> pIdTestDevices)
    : idTestDevices(std::move(pIdTestDevices)),
      position(pPosition),
      idBanner(std::move(pIdBanner)),
      self_(std::make_shared<WrpBanner*>(this)) {
    if (!AdsOn()) return;
    bannerView = true;
    // A strong copy in the listener would keep self_ alive after the banner is gone, with a
    // dangling raw pointer inside.
    std::weak_ptr<WrpBanner*> weak = self_;
    AdNetwork::Instance().SetListener(AdFormat::Banner, [weak](AdNetwork::Event e) {
        auto self = weak.lock();
        if (!self) return;
        WrpBanner& b = **self;
        if (e == AdNetwork::Event::Failed) {
            b.reload();
            b.setShowingFalse();
            WrpAds::log("banner failed to load");
        } else if (e == AdNetwork::Event::Loaded) {
            b.setShowingTrue();
        }
    });
    // Comes after SetListener, so that the result of this first load finds its listener.
    load();
}

WrpBanner::~WrpBanner() = default;

bool WrpBanner::AdsOn() {
    return SDKs::AdsOn();
}

bool WrpBanner::IsShowing() const {
    return AdsOn() && isShowing;
}

float WrpBanner::HeightInPixels() const {
    if (!AdsOn() || !bannerView) return 0;
    return eng::AdOverlay::BannerHeightPixels();
}

void WrpBanner::load() {
    // A reload queued before HideAndReset still arrives up to 5 s later and stops here.
    if (!bannerView) return;
    AdNetwork::Instance().Load(AdFormat::Banner, idBanner);
}

void WrpBanner::reload() {
    std::weak_ptr<WrpBanner*> weak = self_;
    eng::MainThreadDispatcher::Instance().PostDelayed(
        [weak] {
            if (auto self = weak.lock()) (*self)->load();
        },
        WrpAds::kReloadSeconds);
}

void WrpBanner::setShowingTrue() {
    isShowing = true;
    if (bannerView) AdNetwork::Instance().Show(AdFormat::Banner);
}

void WrpBanner::setShowingFalse() {
    isShowing = false;
    if (bannerView) AdNetwork::Instance().Hide(AdFormat::Banner);
}

void WrpBanner::HideAndReset() {
    if (bannerView) {
        AdNetwork::Instance().Hide(AdFormat::Banner);
        AdNetwork::Instance().Destroy(AdFormat::Banner);
    }
    bannerView = false;
    isShowing = false;
}
