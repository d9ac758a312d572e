#pragma once
// The ad-network stand-in: banner, interstitial and rewarded formats. A load answers after
// "ads.latency_seconds" with loaded, or failed per "ads.fill_rate" (its own seeded generator, so the game's
// draws are not disturbed) or "ads.fail_next" (that many next loads fail). Time is the dispatcher's clock,
// so a headless run is deterministic. Every event reaches the format's listener from a dispatcher pump on
// the main thread, never from inside the call that caused it. Every step is an "ad" trace line.
//
// A shown interstitial or rewarded video stays open until Close(); the rewarded one reports its reward
// "ads.reward_seconds" after it opened, and closing it before then grants nothing. With auto-close on
// (headless runs) an open ad closes by itself after "ads.close_seconds". One full-screen ad at a time.
// Thread-safe: loads may be asked for from any thread.
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>

#include "engine/platform/MainThreadDispatcher.h"
#include "engine/platform/Settings.h"

namespace eng {

enum class AdFormat { Banner = 0, Interstitial = 1, Rewarded = 2 };
const char* ToString(AdFormat f);

class AdNetwork {
public:
    enum class Event { Loaded, Failed, Opened, Rewarded, Closed };
    using Listener = std::function<void(Event)>;

    struct Knobs {
        double fillRate = 1.0;
        double latencySeconds = 0.5;
        int64_t failNext = 0;
        double rewardSeconds = 5.0;
        double closeSeconds = 6.0;
        double bannerHeightDp = 50.0;
    };

    static AdNetwork& Instance();
    explicit AdNetwork(MainThreadDispatcher& dispatcher = MainThreadDispatcher::Instance());

    // Reads the "ads.*" settings; values out of range are clamped with one log line each. Also resets the
    // fail-next count to the setting.
    void Configure(const Settings& settings = Settings::Instance());
    Knobs knobs() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return knobs_;
    }
    void Seed(uint64_t seed);
    // Open ads close by themselves after close_seconds (headless runs).
    void SetAutoClose(bool on);

    // Network start-up with the application id; loads work without it too.
    void Initialize(const std::string& appId);
    bool initialized() const;

    // The format's one listener (empty clears it). It runs on the main thread.
    void SetListener(AdFormat f, Listener l);

    // Asks for an ad; ignored while one of that format is loading or on screen.
    void Load(AdFormat f, const std::string& unitId);
    bool IsLoaded(AdFormat f) const;
    // Puts a loaded ad on screen; false (and nothing) when none is loaded or a full-screen ad is open.
    bool Show(AdFormat f);
    // Takes the banner off screen; it stays loaded.
    void Hide(AdFormat f);
    // Drops the format's ad, whatever its state; pending answers for it are forgotten.
    void Destroy(AdFormat f);
    bool IsShowing(AdFormat f) const;

    // The open full-screen ad, if any.
    bool IsFullScreenOpen() const;
    AdFormat OpenFormat() const;
    // Closes the open full-screen ad (the close button).
    void Close();
    // Seconds of the open rewarded video before its reward; 0 once earned or for another format.
    double RewardSecondsLeft() const;
    bool RewardEarned() const;

    // A fresh network for a new run: forgets every ad, listener and pending answer, switches auto-close off,
    // reseeds with 1 and reads the settings again.
    void Reset();

private:
    enum class State { Idle, Loading, Loaded, Showing };
    struct Slot {
        State state = State::Idle;
        uint64_t generation = 0;  // bumped whenever a pending answer must be forgotten
        Listener listener;
        double shownAt = 0;
        bool rewarded = false;
    };
    // Runs the format's listener (outside the lock).
    void Deliver(AdFormat f, Event e);
    // Delivers at the next pump: events never run inside the call that caused them.
    void PostEvent(AdFormat f, Event e);
    void Answer(AdFormat f, uint64_t generation);
    void Earn(uint64_t generation);
    void AutoClose(AdFormat f, uint64_t generation);

    MainThreadDispatcher& dispatcher_;
    mutable std::mutex mutex_;
    Knobs knobs_;
    int64_t failNext_ = 0;
    std::mt19937_64 gen_{1};
    bool autoClose_ = false;
    bool initialized_ = false;
    std::array<Slot, 3> slots_;
};

}  // namespace eng
