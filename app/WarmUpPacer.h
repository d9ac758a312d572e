#pragma once
// When the renderer builds its driver code ahead (RenderSystem::WarmUpNext): behind the window's first card,
// up to kBehindCard of steps, where the scene's first frame would otherwise build each mix it draws; the
// rest one at a time in what is left of a paced frame. Behind the card a slow step costs no frame, so only
// the time spent ends it there. Between frames, a step slower than kSlowStep means the driver had none of it
// cached (tens of milliseconds a step): the rest are then left to their first use, rather than risking a
// late frame for each state whether it is ever drawn or not.
#include <chrono>
#include <functional>

class WarmUpPacer {
public:
    using Duration = std::chrono::steady_clock::duration;
    static constexpr Duration kBehindCard = std::chrono::milliseconds(30);
    static constexpr Duration kMinLeft = std::chrono::milliseconds(6);
    static constexpr Duration kSlowStep = std::chrono::milliseconds(6);

    // `step` builds one more and is false when there was none left; `now` reads the clock.
    WarmUpPacer(std::function<bool()> step, std::function<Duration()> now)
        : step_(std::move(step)), now_(std::move(now)) {}

    // Steps until all are built or kBehindCard is spent (at least one).
    void BehindCard();
    // One step when more than kMinLeft of the frame's time is left.
    void BetweenFrames(Duration left);
    bool done() const { return done_; }

private:
    // False when there is nothing more to do.
    bool Step();
    std::function<bool()> step_;
    std::function<Duration()> now_;
    bool done_ = false;
};
