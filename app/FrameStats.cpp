#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>

void FrameStats::Begin(std::string scene, uint64_t steps) {
    scene_ = std::move(scene);
    stepsAtBegin_ = steps;
    samples_.clear();
}

double FrameStats::Percentile(double p) const {
    if (samples_.empty()) return 0;
    std::vector<double> s = samples_;
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(s.size()));
    const size_t i = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    std::nth_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(i), s.end());
    return s[i];
}

nlohmann::ordered_json FrameStats::Fields(uint64_t steps) const {
    // Milliseconds to the microsecond: the rest is clock noise.
    auto ms = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    return {{"scene", scene_},
            {"frames", samples_.size()},
            {"median_ms", ms(Percentile(50))},
            {"p99_ms", ms(Percentile(99))},
            {"max_ms", ms(Percentile(100))},
            {"physics_steps", steps - stepsAtBegin_}};
}
