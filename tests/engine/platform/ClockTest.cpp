/*
 * Checks the calendar arithmetic, the parsing of local times and the clock that settings can fix
 * or shift, in whole seconds since 0001-01-01T00:00:00. FromCivil is first compared with day
 * counts worked out by hand and then serves as the yardstick for ToCivil, ParseLocal and the clock
 * readings. The clock takes its settings from the shared instance, so tests change them through
 * SetClock and the fixture clears them afterwards.
 */
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "engine/platform/Settings.h"
#include "tests/engine/LogCapture.h"

namespace {

class ClockTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a fixed time cannot leak into the next test. The empty
    // object adds nothing to the defaults.
    void TearDown() override { SetClock(nlohmann::json::object()); }
    // Replaces the clock settings: unset keys read as the real clock with no offset.
    static void SetClock(const nlohmann::json& clock) {
        auto& s = eng::Settings::Instance();
        // The defaults go in first; otherwise a key missing from `clock` would keep the value an
        // earlier call gave it.
        s.Merge({{"clock", {{"local_time", ""}, {"offset_seconds", 0}}}});
        s.Merge({{"clock", clock}});
    }
};

TEST_F(ClockTest, CalendarMomentsCountFromYearOne) {
    EXPECT_EQ(eng::Clock::FromCivil(1, 1, 1, 0, 0, 0), 0);
    // One full day plus one second: 86400 + 1. Month and day count from 1, not 0.
    EXPECT_EQ(eng::Clock::FromCivil(1, 1, 2, 0, 0, 1), 86401);
    // 1970-01-01 lies 719162 days after year one.
    EXPECT_EQ(eng::Clock::FromCivil(1970, 1, 1, 0, 0, 0), 719162LL * 86400);
    // Leap days: 2000 is one, 1900 is not.
    EXPECT_EQ(eng::Clock::FromCivil(2000, 3, 1, 0, 0, 0) - eng::Clock::FromCivil(2000, 2, 28, 0, 0, 0),
              2 * 86400);
    // 1900 divides by 100 but not by 400, so 1 March directly follows 28 February. 2000 divides by
    // 400, hence the two days above.
    EXPECT_EQ(eng::Clock::FromCivil(1900, 3, 1, 0, 0, 0) - eng::Clock::FromCivil(1900, 2, 28, 0, 0, 0),
              86400);
}

TEST_F(ClockTest, CalendarMomentsRoundTrip) {
    for (int64_t s :
         {int64_t{0}, int64_t{86399}, eng::Clock::FromCivil(1970, 1, 1, 0, 0, 0),
          eng::Clock::FromCivil(2000, 2, 29, 23, 59, 59), eng::Clock::FromCivil(2026, 12, 25, 10, 0, 0),
          eng::Clock::FromCivil(9999, 12, 31, 12, 30, 1)}) {
        // The round trip shows that both directions agree with each other; the check after the
        // loop pins the actual fields.
        eng::CivilTime t = eng::Clock::ToCivil(s);
        EXPECT_EQ(eng::Clock::FromCivil(t.year, t.month, t.day, t.hour, t.minute, t.second), s) << s;
    }
    EXPECT_EQ(eng::Clock::ToCivil(eng::Clock::FromCivil(2024, 2, 29, 7, 8, 9)),
              (eng::CivilTime{2024, 2, 29, 7, 8, 9}));
}

TEST_F(ClockTest, ParsesLocalTimesAndRefusesImpossibleOnes) {
    EXPECT_EQ(eng::Clock::ParseLocal("2026-12-25T10:30:05"), eng::Clock::FromCivil(2026, 12, 25, 10, 30, 5));
    EXPECT_EQ(eng::Clock::ParseLocal("2024-02-29 00:00:00"), eng::Clock::FromCivil(2024, 2, 29, 0, 0, 0));
    // Besides missing parts and fields out of range, the list has traps for a lenient number
    // reader: "+026" is as wide as a real year, "0x" starts with a digit, and the last text is
    // valid up to its trailing Z.
    for (const char* bad : {"", "2026-12-25", "2026-13-01T00:00:00", "2023-02-29T00:00:00",
                            "2026-12-25T24:00:00", "2026-12-25T10:60:00", "0000-01-01T00:00:00",
                            "2026-12-25T10:30:0x", "+026-12-25T10:30:05", "2026-12-25T10:30:05Z"})
        EXPECT_FALSE(eng::Clock::ParseLocal(bad).has_value()) << bad;
}

TEST_F(ClockTest, SettingsFixOrMoveTheClock) {
    SetClock({{"local_time", "2026-12-25T10:00:00"}});
    int64_t fixed = eng::Clock::FromCivil(2026, 12, 25, 10, 0, 0);
    EXPECT_EQ(eng::Clock::LocalSecondsSinceYearOne(), fixed);
    // The offset is added on top of the fixed time: 21600 s is 6 hours, so 10:00 reads as 16:00. A
    // negative offset moves it back, here to 23 December.
    SetClock({{"local_time", "2026-12-25T10:00:00"}, {"offset_seconds", 21600}});
    EXPECT_EQ(eng::Clock::LocalSecondsSinceYearOne(), fixed + 21600);
    SetClock({{"local_time", "2026-12-25T10:00:00"}, {"offset_seconds", -2 * 86400}});
    EXPECT_EQ(eng::Clock::LocalSecondsSinceYearOne(), fixed - 2 * 86400);
}

TEST_F(ClockTest, TheRealClockIsLocalTimeAndABadFixedTimeFallsBackToIt) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, while FromCivil takes the full year and months
    // from 1.
    int64_t expected = eng::Clock::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                             local.tm_hour, local.tm_min, local.tm_sec);
    // The two clocks are read one after the other, so a second may tick over in between.
    EXPECT_NEAR(static_cast<double>(eng::Clock::LocalSecondsSinceYearOne()), static_cast<double>(expected),
                2.0);

    LogCapture log;
    // A text of its own each time, so a repeated run logs again.
    static int run = 0;
    SetClock({{"local_time", "next tuesday " + std::to_string(++run)}});
    EXPECT_NEAR(static_cast<double>(eng::Clock::LocalSecondsSinceYearOne()), static_cast<double>(expected),
                2.0);
    // A second read of the same bad text must stay silent, so two reads leave one matching line.
    eng::Clock::LocalSecondsSinceYearOne();
    EXPECT_EQ(
        std::count_if(log.lines.begin(), log.lines.end(),
                      [](const std::string& l) { return l.find("clock.local_time") != std::string::npos; }),
        1);
}

}  // namespace
