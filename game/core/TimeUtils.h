#pragma once
// Wall-clock helpers for timed rewards: local time in whole seconds since 0001-01-01 00:00, spans between
// such moments, and a span shown as hours:minutes:seconds.
#include <cstdint>
#include <string>

namespace Dob {

class TimeUtils {
public:
    static int64_t GetCurrentTimeInSeconds();
    // Seconds from `timeInSeconds` to now; negative when that moment lies in the future.
    static double GetDeltaTimeBetweenCurrentAndTotalSeconds(int64_t timeInSeconds);
    // "5:07:09": the hours within a day (at least one digit), minutes and seconds with two; whole days are
    // dropped and the fraction cut off. A negative span is shown as its size after a "-".
    static std::string TimeSpanToString(double seconds);
};

}  // namespace Dob
