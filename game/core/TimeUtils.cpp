/*
 * Reads the local wall clock in whole seconds, measures the span from a stored moment to now, and
 * turns a span into clock text.
 */
#include "game/core/TimeUtils.h"

#include <cmath>
#include <cstdio>

#include "engine/platform/Clock.h"

namespace Dob {

int64_t TimeUtils::GetCurrentTimeInSeconds() {
    return eng::Clock::LocalSecondsSinceYearOne();
}

double TimeUtils::GetDeltaTimeBetweenCurrentAndTotalSeconds(int64_t timeInSeconds) {
    return static_cast<double>(GetCurrentTimeInSeconds() - timeInSeconds);
}

std::string TimeUtils::TimeSpanToString(double seconds) {
    if (!std::isfinite(seconds)) seconds = 0;
    bool negative = seconds < 0;
    double size = std::fabs(seconds);
    // Whole seconds within a day, so a span of days cannot overflow the fields.
    auto inDay = static_cast<int64_t>(std::fmod(std::floor(size), 86400.0));
    char buf[32];
    // A span of -3723.9 leaves inDay at 3723 and gives "-1:02:03"; 90000 loses one whole day and
    // gives "1:00:00".
    std::snprintf(buf, sizeof buf, "%s%d:%02d:%02d", negative ? "-" : "", static_cast<int>(inDay / 3600),
                  static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60));
    return buf;
}

}  // namespace Dob
