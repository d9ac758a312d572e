#pragma once
// The device's wall clock, as local time. A stand-in over the real clock: the settings can fix it
// ("clock.local_time": "2026-12-25T10:00:00") or move it ("clock.offset_seconds": 21600), so a run can be
// six hours later or a day earlier without touching the machine's clock. Read on every call, so a test or
// a `--settings` file takes effect at once.
#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

struct CivilTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const CivilTime&) const = default;
};

class Clock {
public:
    // Local now − 0001-01-01 00:00 (proleptic Gregorian), in whole seconds.
    static int64_t LocalSecondsSinceYearOne();

    // "YYYY-MM-DDTHH:MM:SS" (a space instead of the T is accepted) as seconds since 0001-01-01 00:00; none
    // for anything else, including impossible dates.
    static std::optional<int64_t> ParseLocal(std::string_view text);
    // Seconds since 0001-01-01 00:00 of a calendar moment (month 1..12, day 1..31).
    static int64_t FromCivil(int year, int month, int day, int hour, int minute, int second);
    // The calendar moment of a count of seconds since 0001-01-01 00:00.
    static CivilTime ToCivil(int64_t secondsSinceYearOne);
    static CivilTime LocalNow() { return ToCivil(LocalSecondsSinceYearOne()); }
};

}  // namespace eng
