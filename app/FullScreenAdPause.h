#pragma once
// While a full-screen ad is open the game stands still: game time is suspended (physics, routines and
// countdowns wait), sound is paused, and the keys and mouse button are hidden from the game (the ad's card
// takes the pointers). The back key closes the ad, as on a phone. Input-script and dispatcher time go on.
#include "engine/core/World.h"

namespace eng {
class AdNetwork;
}

class FullScreenAdPause : public eng::WorldSystem {
public:
    explicit FullScreenAdPause(eng::AdNetwork& network) : network_(network) {}
    // After the input system and the UI feed, before the game's callbacks.
    int order() const override { return -40; }
    void OnInput(eng::World& world) override;
    // A change shows from the next frame on: this frame's time was taken when it began.
    void OnFrameEnd(eng::World& world) override;

    bool suspended() const { return suspended_; }

private:
    eng::AdNetwork& network_;
    bool suspended_ = false;
    float savedTimeScale_ = 1;
};
