/*
 * Asks for an interstitial at construction and for another after each close or failure, by a
 * delayed task on the main thread. The network's events reach the listener set in createInter, and
 * a close also posts the caller's OnClose. The ads switch is read again at each load, show and
 * readiness check, so turning it off during the run breaks the cycle. Listener and delayed task
 * hold a weak pointer to self_ and do nothing once the object is gone.
 */
#include "game/services/WrpInterstitial.h"

#include "engine/platform/AdNetwork.h"
#include "engine/platform/MainThreadDispatcher.h"
#include "engine/platform/Platform.h"
#include "game/services/SDKs.h"
#include "game/services/WrpAds.h"

using eng::AdFormat;
using eng::AdNetwork;

WrpInterstitial::WrpInterstitial(std::string pIdInter, std::vector<std::string> pIdTestDevices)
    : self_(std::make_shared<WrpInterstitial*>(this)) {
    // With the switch off here, interstitial stays false for good: switching ads on later does not
    // start this part.
    if (!SDKs::AdsOn()) return;
    idInter = std::move(pIdInter);
    idTestDevices = std::move(pIdTestDevices);
    // Must come before load, which does nothing until the interstitial flag is set.
    createInter();
    load();
}

WrpInterstitial::~WrpInterstitial() = default;

void WrpInterstitial::createInter() {
    // True only on a repeated call, from the iOS reload: the old object goes before its successor
    // is set up.
    if (interstitial) AdNetwork::Instance().Destroy(AdFormat::Interstitial);
    interstitial = true;
    std::weak_ptr<WrpInterstitial*> weak = self_;
    AdNetwork::Instance().SetListener(AdFormat::Interstitial, [weak](AdNetwork::Event e) {
        auto self = weak.lock();
        if (!self) return;
        WrpInterstitial& i = **self;
        if (e == AdNetwork::Event::Closed) {
            i.loadAgain();
            i.callCallbackCloseAds();
            WrpAds::log("interstitial closed");
        } else if (e == AdNetwork::Event::Failed) {
            i.loadAgain();
            WrpAds::log("interstitial failed to load");
        }
    });
}

void WrpInterstitial::load() {
    if (SDKs::AdsOn() && interstitial) AdNetwork::Instance().Load(AdFormat::Interstitial, idInter);
}

void WrpInterstitial::loadAgain() {
    // load reads the switch once more after the delay, so ads switched off during the wait are not
    // requested.
    if (!SDKs::AdsOn()) return;
    std::weak_ptr<WrpInterstitial*> weak = self_;
    eng::MainThreadDispatcher::Instance().PostDelayed(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            // iOS wants a fresh interstitial object for every load.
            if (eng::Platform::IsIOS()) (*self)->createInter();
            (*self)->load();
        },
        WrpAds::kReloadSeconds);
}

bool WrpInterstitial::IsReady() const {
    return SDKs::AdsOn() && interstitial && AdNetwork::Instance().IsLoaded(AdFormat::Interstitial);
}

void WrpInterstitial::Show() {
    if (SDKs::AdsOn() && interstitial) AdNetwork::Instance().Show(AdFormat::Interstitial);
}

void WrpInterstitial::callCallbackCloseAds() {
    // Posted rather than called, so the caller's code does not run inside the network's event.
    if (OnClose) eng::MainThreadDispatcher::Instance().Post(OnClose);
}
