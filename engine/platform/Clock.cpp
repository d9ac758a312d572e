/*
 * Converts calendar moments to a count of seconds since 0001-01-01 and back, and reads the current
 * local time in that form. LocalSecondsSinceYearOne takes its base from the fixed time in the
 * settings if that parses, else from the machine's clock, then adds the offset. Both bases are
 * built by FromCivil, so they share one scale. The count follows the local wall clock, so it jumps
 * when daylight saving changes.
 */
#include "engine/platform/Clock.h"

#include <charconv>
#include <ctime>
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"

namespace eng {
namespace {

// Days from 0001-01-01 to the given date (Howard Hinnant's days-from-civil, shifted to year one).
int64_t DaysFromYearOne(int64_t y, unsigned m, unsigned d) {
    // January and February count as part of the year before, which puts the leap day at the end of
    // the shifted year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March is month 0 here, and (153 * month + 2) / 5 gives the days before it: 31 for April, 61
    // for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t daysFrom1970 = era * 146097 + static_cast<int64_t>(doe) - 719468;
    // 0001-01-01 has doe 306, and 306 - 719468 + 719162 = 0, the start of the scale.
    return daysFrom1970 + 719162;
}

// The inverse (Howard Hinnant's civil-from-days), from days since 0001-01-01.
void CivilFromDays(int64_t daysFromYearOne, int& year, int& month, int& day) {
    int64_t z = daysFromYearOne - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days, so the last day of an era, 146096, gives 145999 / 365 =
    // 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Digits are checked by hand because from_chars would accept a minus sign and stop quietly at a
// stray character.
bool ReadNumber(std::string_view s, size_t at, size_t len, int& out) {
    if (at + len > s.size()) return false;
    for (size_t i = at; i < at + len; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    auto r = std::from_chars(s.data() + at, s.data() + at + len, out);
    return r.ec == std::errc();
}

int64_t RealLocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Clock::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min, local.tm_sec);
}

// One line per bad value, not one per call.
void WarnBadFixedTime(const std::string& text) {
    static std::mutex mutex;
    static std::string warned;
    std::lock_guard lock(mutex);
    if (warned == text) return;
    warned = text;
    Log::Warning("clock: clock.local_time \"" + text +
                 "\" is not YYYY-MM-DDTHH:MM:SS; the real clock is used");
}

}  // namespace

int64_t Clock::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    return DaysFromYearOne(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           static_cast<int64_t>(hour) * 3600 + minute * 60 + second;
}

CivilTime Clock::ToCivil(int64_t s) {
    // Rounds down for negative counts too, keeping inDay within 0..86399: -1 gives day -1 and
    // 23:59:59.
    int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    int64_t inDay = s - days * 86400;
    CivilTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(inDay / 3600);
    t.minute = static_cast<int>(inDay / 60 % 60);
    t.second = static_cast<int>(inDay % 60);
    return t;
}

std::optional<int64_t> Clock::ParseLocal(std::string_view s) {
    int y, mo, d, h, mi, se;
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != ' ') || s[13] != ':' ||
        s[16] != ':')
        return std::nullopt;
    if (!ReadNumber(s, 0, 4, y) || !ReadNumber(s, 5, 2, mo) || !ReadNumber(s, 8, 2, d) ||
        !ReadNumber(s, 11, 2, h) || !ReadNumber(s, 14, 2, mi) || !ReadNumber(s, 17, 2, se))
        return std::nullopt;
    // The month is checked before DaysInMonth uses it as an array index.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || se > 59)
        return std::nullopt;
    return FromCivil(y, mo, d, h, mi, se);
}

int64_t Clock::LocalSecondsSinceYearOne() {
    auto& s = Settings::Instance();
    int64_t base;
    std::string fixed = s.GetString("clock.local_time");
    std::optional<int64_t> parsed = fixed.empty() ? std::nullopt : ParseLocal(fixed);
    if (parsed) {
        base = *parsed;
    } else {
        if (!fixed.empty()) WarnBadFixedTime(fixed);
        base = RealLocalNow();
    }
    // The offset also moves a fixed time: 10:00:00 with 21600 reads as 16:00:00.
    return base + s.GetInt("clock.offset_seconds", 0);
}

}  // namespace eng
