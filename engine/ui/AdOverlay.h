#pragma once
// Draws the ad network's formats: the banner strip along the bottom of the screen while a banner shows, and
// a full-screen card while an interstitial or rewarded video is open ("Test ad", the rewarded video's
// countdown, a close button named "btn_ad_close" that a tap, a click or a scripted press closes). The card
// takes every pointer, so nothing reaches the game while it is open. Built from UI objects that survive
// scene loads, made on first need.
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace eng {

class AdNetwork;
class Object;
class RectTransform;
class Text;

class AdOverlay : public WorldSystem {
public:
    static constexpr const char* kCloseButtonName = "btn_ad_close";
    // The network's banner height ("ads.banner_height_dp") at the screen's density: 360 dp across.
    static float BannerHeightPixels();
    static float BannerHeightPixels(const AdNetwork& network);

    AdOverlay(World& world, AdNetwork& network);
    int order() const override { return 90; }
    // Follows the network once a frame, after the game's callbacks and before drawing.
    void OnRender(World&) override { Sync(); }
    void Sync();

    bool CardShown() const;
    bool BannerShown() const;

private:
    void BuildCard();
    void BuildBanner();

    World& world_;
    AdNetwork& network_;
    Ref<Object> card_, banner_;
    Ref<RectTransform> strip_;
    Ref<Text> title_, countdown_, closeLabel_;
};

}  // namespace eng
