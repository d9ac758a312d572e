#pragma once
// The session's calls into pieces that plug in from other subsystems: the ads wrapper's interstitial and
// rewarded parts, the colour theme in force, the splat effect, particle bursts and item tints. Each is
// filled in by the piece that provides it; an empty one means that piece is absent, and the session behaves
// as it does without it: no ad is ever ready (so no continue offer and no interstitial), the default theme
// colours, no splat, no burst, white items.
#include <functional>
#include <optional>

#include "engine/core/Math.h"

namespace eng {
class Object;
}

// The few theme colours the session and the level objects use.
struct SessionColors {
    eng::Color bg{0.12f, 0.13f, 0.18f, 1};
    eng::Color bubl{1, 1, 1, 1};
    eng::Color frame{1, 1, 1, 0.25f};
};

struct SessionLinks {
    // The rewarded part exists and has a video ready.
    std::function<bool()> rewardedReady;
    // Shows the rewarded video; `onRewarded` runs (on the main thread) once the reward is earned.
    std::function<void(std::function<void()> onRewarded)> showRewarded;
    // The interstitial part exists and has an ad ready; and showing it.
    std::function<bool()> interstitialReady;
    std::function<void()> showInterstitial;

    // The colours of the theme in force.
    std::function<SessionColors()> themeColors;
    // The paint colour of a level item's own tint component, when it has one.
    std::function<std::optional<eng::Color>(eng::Object&)> itemColor;
    // Runs a fresh splat: duration, start and end size, colour, position, remove after end, fade to end.
    std::function<void(eng::Object& splat, float, float, float, eng::Color, eng::Vec2, bool, bool)> runSplat;
    // Sets the start colour of the particle effect on `o` and plays it.
    std::function<void(eng::Object& o, eng::Color)> playParticles;
    // The blob on `blob` bursts at the end point and is removed.
    std::function<void(eng::Object& blob)> blobReachEnd;
    // The blob director: revive the blob at the start; block steering for a moment after a portal.
    std::function<void()> resurrectBlob;
    std::function<void()> noMovingTimely;
    // A world flip of the main camera's view: `begin` captures its projection as the anchor, then each call
    // sets the projection to anchor x scale(1, scaleY, 1); the last call of a flip passes exactly -1.
    std::function<void(bool begin, float scaleY)> flipView;

    static SessionLinks& Get();
    // Back to nothing linked (tests).
    static void Reset();

    bool RewardedReady() const { return rewardedReady && rewardedReady(); }
    bool InterstitialReady() const { return interstitialReady && interstitialReady(); }
    SessionColors Colors() const { return themeColors ? themeColors() : SessionColors{}; }
    eng::Color ItemColor(eng::Object& o) const;
};
