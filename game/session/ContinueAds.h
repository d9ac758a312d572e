#pragma once
// The ads the continue offer deals with: the rewarded video that pays for it, and whether a full-screen ad
// covers the game now. One door, so the offer does not depend on how the ads wrapper is cut.
#include <functional>

class ContinueAds {
public:
    static bool RewardReady();
    // Shows the video; `onRewarded` runs on the main thread once the player earned the reward. False (and
    // nothing shown) when no video is ready.
    static bool ShowReward(std::function<void()> onRewarded);
    // Forgets the reward callback set by ShowReward, so a late reward reaches nobody.
    static void ClearReward();
    static bool FullScreenAdOpen();
};
