/*
 * Gathers the frame timings of one scene and condenses them into one set of trace fields. Add puts
 * one value in each of four parallel vectors, so an index means the same frame in all of them, and
 * Fields reads them without changing them. Begin clears everything, so SetLoadMs has to come after
 * it or the load time is lost.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <ctime>

void FrameStats::Begin(std::string scene, uint64_t steps) {
    scene_ = std::move(scene);
    stepsAtBegin_ = steps;
    loadMs_ = 0;
    samples_.clear();
    times_.clear();
    cpu_.clear();
    intervals_.clear();
}

double FrameStats::ThreadCpuMs() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

namespace {
// The nearest-rank percentile `p` of `s` (reordered); 0 when empty.
double NearestRank(std::vector<double> s, double p) {
    if (s.empty()) return 0;
    // Ranks count from 1: with 10 samples, p = 99 gives ceil(9.9) = 10, so index 9, and p = 0
    // gives rank 0, which is taken as index 0.
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(s.size()));
    const size_t i = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    // Reorders only the by-value copy; the members must keep frame order to stay parallel.
    std::nth_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(i), s.end());
    return s[i];
}
}  // namespace

double FrameStats::Percentile(double p) const {
    return NearestRank(samples_, p);
}

nlohmann::ordered_json FrameStats::Fields(uint64_t steps) const {
    // Milliseconds to the microsecond: the rest is clock noise.
    auto ms = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    const double median = Percentile(50);
    int slow = 0;
    double playMax = 0, playMaxT = 0;
    // Where the hitches were, so that they can be found again; the first few are enough to chase.
    constexpr int kSlowTimesKept = 16;
    auto slowTimes = nlohmann::ordered_json::array(), slowCpu = nlohmann::ordered_json::array();
    for (size_t i = 1; i < samples_.size(); ++i) {
        // With a median of 16 ms, 33 counts and 32 does not. The increment comes before the
        // comparison, so slow goes on counting after the lists stop at 16.
        if (samples_[i] > 2 * median && ++slow <= kSlowTimesKept) {
            slowTimes.push_back(std::round(times_[i] * 1000.0) / 1000.0);
            slowCpu.push_back(ms(cpu_[i]));
        }
        if (samples_[i] > playMax) {
            playMax = samples_[i];
            playMaxT = times_[i];
        }
    }
    // The scene's first interval ends its loading frame: play starts after it.
    const std::vector<double> play(intervals_.begin() + (intervals_.empty() ? 0 : 1), intervals_.end());
    const double intervalMedian = NearestRank(play, 50);
    const auto late =
        std::count_if(play.begin(), play.end(), [&](double v) { return v > 1.5 * intervalMedian; });
    return {{"scene", scene_},
            {"frames", samples_.size()},
            {"median_ms", ms(median)},
            {"p99_ms", ms(Percentile(99))},
            {"max_ms", ms(Percentile(100))},
            {"physics_steps", steps - stepsAtBegin_},
            {"slow_frames", slow},
            {"play_max_ms", ms(playMax)},
            {"play_max_t", std::round(playMaxT * 1000.0) / 1000.0},
            {"slow_t", std::move(slowTimes)},
            {"cpu_median_ms", ms(NearestRank(cpu_, 50))},
            {"slow_cpu_ms", std::move(slowCpu)},
            {"load_ms", ms(loadMs_)},
            {"interval_median_ms", ms(intervalMedian)},
            {"interval_max_ms", ms(NearestRank(play, 100))},
            {"late_frames", late}};
}
