/*
 * Asks for a rewarded video at construction and again, after a delay, whenever one closes or fails
 * to load. Events arrive through one listener that holds a weak pointer to self_, so they are
 * dropped once the object is gone. A Rewarded event must pass the rewardedThisShow_ flag before
 * OnRewarded is posted, and the next successful Show clears that flag. Nothing here reads the ads
 * switch.
 */
#include "game/services/WrpReward.h"

#include "engine/platform/AdNetwork.h"
#include "engine/platform/MainThreadDispatcher.h"
#include "game/services/WrpAds.h"

using eng::AdFormat;
using eng::AdNetwork;

WrpReward::WrpReward(std::string pIdReward, std::vector<std::string> pIdTestDevices)
    : idReward(std::move(pIdReward)),
      idTestDevices(std::move(pIdTestDevices)),
      self_(std::make_shared<WrpReward*>(this)) {
    std::weak_ptr<WrpReward*> weak = self_;
    AdNetwork::Instance().SetListener(AdFormat::Rewarded, [weak](AdNetwork::Event e) {
        auto self = weak.lock();
        if (!self) return;
        WrpReward& r = **self;
        switch (e) {
            case AdNetwork::Event::Rewarded:
                r.onRewarded();
                break;
            case AdNetwork::Event::Closed:
                // A close only queues the next load; the reward depends on the Rewarded event
                // alone.
                r.loadAgain();
                break;
            case AdNetwork::Event::Failed:
                r.loadAgain();
                WrpAds::log("rewarded video failed to load");
                break;
            default:
                break;
        }
    });
    load();
}

WrpReward::~WrpReward() = default;

void WrpReward::load() {
    AdNetwork::Instance().Load(AdFormat::Rewarded, idReward);
}

bool WrpReward::IsReady() const {
    return AdNetwork::Instance().IsLoaded(AdFormat::Rewarded);
}

void WrpReward::Show() {
    if (!IsReady()) return;
    // A refused show leaves the flag as it was, so a repeated report from the previous video still
    // grants nothing.
    if (AdNetwork::Instance().Show(AdFormat::Rewarded)) rewardedThisShow_ = false;
}

void WrpReward::onRewarded() {
    // One reward per show, whatever the network reports.
    if (rewardedThisShow_) return;
    // Set even when OnRewarded is empty: a handler assigned after the event does not get that
    // reward.
    rewardedThisShow_ = true;
    if (OnRewarded) eng::MainThreadDispatcher::Instance().Post(OnRewarded);
}

void WrpReward::loadAgain() {
    std::weak_ptr<WrpReward*> weak = self_;
    eng::MainThreadDispatcher::Instance().PostDelayed(
        [weak] {
            if (auto self = weak.lock()) (*self)->load();
        },
        WrpAds::kReloadSeconds);
}
