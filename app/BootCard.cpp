/*
 * Runs queued start-up steps in order on the calling thread and times every call for the trace.
 */
#include "app/BootCard.h"

#include <algorithm>
#include <cmath>

void BootCard::Run(const std::function<Clock::time_point()>& now) {
    // A step that returns true twice, then false, adds three to calls_: it counts calls, not
    // steps.
    for (auto& step : steps_) {
        for (;;) {
            const auto start = now();
            const bool more = step();
            const double ms = std::chrono::duration<double, std::milli>(now() - start).count();
            ++calls_;
            totalMs_ += ms;
            longestMs_ = std::max(longestMs_, ms);
            if (!more) break;
        }
    }
}

nlohmann::ordered_json BootCard::Fields() const {
    auto ms = [](double v) { return std::round(v * 100.0) / 100.0; };
    return {{"steps", calls_}, {"ms", ms(totalMs_)}, {"longest_ms", ms(longestMs_)}};
}
