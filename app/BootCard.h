#pragma once
// What a windowed run shows before its first scene: a plain card, put up as soon as the window is, while the
// steps that ready the device and the scene run one after another behind it (its programs, its atlas pages,
// the scene's load and a rehearsal of its first frame). Left in the scene's own first frame, they made it
// several times a usual frame.
#include <chrono>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

class BootCard {
public:
    using Clock = std::chrono::steady_clock;
    // `step` readies one thing and is true while it has more to do: it is called until false.
    void Add(std::function<bool()> step) { steps_.push_back(std::move(step)); }
    // Runs the steps in the order added, each to its end; `now` reads the clock.
    void Run(const std::function<Clock::time_point()>& now = Clock::now);

    int calls() const { return calls_; }
    double totalMs() const { return totalMs_; }
    double longestMs() const { return longestMs_; }
    // The trace's "boot" line: the calls, their total and the longest (milliseconds to the hundredth).
    nlohmann::ordered_json Fields() const;

private:
    std::vector<std::function<bool()>> steps_;
    int calls_ = 0;
    double totalMs_ = 0, longestMs_ = 0;
};
