#pragma once
// The ads sample: the network's banner along the bottom, and two buttons that show an interstitial
// ("btn_show_interstitial") and a rewarded video ("btn_show_rewarded"). Logs what the network reports and the
// game time once a second, so a run shows the game standing still under an open ad.
#include "engine/core/Component.h"

class SampleAds : public eng::Component {
public:
    void Start() override;
    void OnDestroy() override;

private:
    void BuildButtons();
    eng::Routine Tick();
};
