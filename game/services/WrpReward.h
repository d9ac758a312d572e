#pragma once
// The rewarded-video part of the ads wrapper. It keeps working when ads are switched off during a run (the
// player asks for it). The reward arrives at most once per show, on the main thread the frame after the
// network reports it, and only when OnRewarded is set; a video closed early grants nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class WrpReward {
public:
    WrpReward(std::string idReward, std::vector<std::string> idTestDevices);
    ~WrpReward();
    WrpReward(const WrpReward&) = delete;
    WrpReward& operator=(const WrpReward&) = delete;

    // Set by the caller just before Show(); runs on the main thread.
    std::function<void()> OnRewarded;

    bool IsReady() const;
    // Nothing when not ready.
    void Show();

    void load();

private:
    void loadAgain();
    void onRewarded();

    std::string idReward;
    std::vector<std::string> idTestDevices;
    std::shared_ptr<WrpReward*> self_;
    bool rewardedThisShow_ = false;
};
