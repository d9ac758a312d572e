/*
 * Feeds known frame times to FrameStats and checks the report that Fields builds from them. Begin
 * opens a scene and drops what the last one gathered; Add takes a frame's time and, if given, its
 * time stamp, processor time and interval since the last picture. A scene's first frame counts as
 * its loading: it is part of the overall maximum but left out of the play figures.
 */
#include "app/FrameStats.h"

#include <gtest/gtest.h>

#include <iterator>

// As 37 and 100 share no factor, the loop gives each value from 1 to 100 once, so a percentile's
// value equals its rank.
TEST(FrameStats, NearestRankPercentilesOfTheScenesFrames) {
    FrameStats s;
    EXPECT_EQ(s.Percentile(50), 0);  // no frames yet
    s.Begin("level_1", 7);
    // 1..100 ms shuffled: the rank is ceil(p% of the count).
    for (int i = 0; i < 100; ++i) s.Add(static_cast<double>((i * 37) % 100 + 1));
    struct Case {
        double p, expected;
    };
    // 0 still gives the first rank, and 99.5 rounds up to rank 100.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{50, 50}, Case{99, 99}, Case{99.5, 100}, Case{100, 100}})
        EXPECT_EQ(s.Percentile(c.p), c.expected) << c.p;

    // Begin was given 7 as the physics step count, so at 57 the scene has had 50 steps.
    const auto f = s.Fields(57);
    EXPECT_EQ(f["scene"], "level_1");
    EXPECT_EQ(f["frames"], 100);
    EXPECT_EQ(f["median_ms"], 50.0);
    EXPECT_EQ(f["p99_ms"], 99.0);
    EXPECT_EQ(f["max_ms"], 100.0);
    EXPECT_EQ(f["physics_steps"], 50);  // counted from the scene's start
}

TEST(FrameStats, ANewSceneStartsAfresh) {
    FrameStats s;
    s.Begin("menu", 0);
    s.Add(40);
    s.Add(2.0004);
    // Must drop the 40 ms frame, or it would show up as the new scene's maximum.
    s.Begin("level_2", 10);
    EXPECT_TRUE(s.Empty());
    s.Add(2.0004);
    const auto f = s.Fields(10);
    EXPECT_EQ(f["scene"], "level_2");
    EXPECT_EQ(f["frames"], 1);
    EXPECT_EQ(f["max_ms"], 2.0);  // to the microsecond
    EXPECT_EQ(f["physics_steps"], 0);
    EXPECT_EQ(f["load_ms"], 0.0) << "loaded in its first frame";
}

TEST(FrameStats, ALoadOutsideTheFramesIsItsScenesAlone) {
    FrameStats s;
    s.Begin("menu", 0);
    s.SetLoadMs(3.25);
    s.Add(4);
    EXPECT_EQ(s.Fields(0)["load_ms"], 3.25);
    s.Begin("level_2", 0);
    s.Add(4);
    EXPECT_EQ(s.Fields(0)["load_ms"], 0.0) << "the next scene starts without it";
}

// A frame is slow when it takes more than twice the median. With a median of 10, 25 is slow and 20
// is not, though 20 can still be the longest of play.
TEST(FrameStats, HitchesDuringPlayLeaveTheLoadingFrameOut) {
    struct Case {
        const char* what;
        std::vector<double> ms;
        int slow;
        double playMax, playMaxT;
        std::vector<double> slowT;
    };
    const Case cases[] = {
        {"a loading frame only", {120, 10, 11, 10, 9}, 0, 11, 0.3, {}},
        {"one hitch", {120, 10, 10, 25, 10, 10}, 1, 25, 0.4, {0.4}},
        {"twice the median is not over it", {10, 10, 20, 10}, 0, 20, 0.3, {}},
        {"two hitches, the later longer", {5, 10, 30, 10, 10, 40, 10}, 2, 40, 0.6, {0.3, 0.6}},
        {"one frame", {50}, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        FrameStats s;
        s.Begin("level_3", 0);
        // Frame i is stamped 0.1 * (i + 1), so the 25 ms frame at index 3 is expected at 0.4.
        for (size_t i = 0; i < c.ms.size(); ++i) s.Add(c.ms[i], 0.1 * static_cast<double>(i + 1));
        const auto f = s.Fields(0);
        EXPECT_EQ(f["slow_frames"], c.slow) << c.what;
        EXPECT_EQ(f["play_max_ms"], c.playMax) << c.what;
        EXPECT_NEAR(f["play_max_t"].get<double>(), c.playMaxT, 1e-9) << c.what;
        ASSERT_EQ(f["slow_t"].size(), c.slowT.size()) << c.what;
        for (size_t i = 0; i < c.slowT.size(); ++i)
            EXPECT_NEAR(f["slow_t"][i].get<double>(), c.slowT[i], 1e-9) << c.what;
    }
}

TEST(FrameStats, EachHitchCarriesItsProcessorTime) {
    FrameStats s;
    s.Begin("level_5", 0);
    // A hitch that worked (cpu 24) and one that waited (cpu 4, as a usual frame).
    const double wall[] = {90, 10, 10, 25, 10, 30, 10}, cpu[] = {80, 4, 5, 24, 4, 4, 3};
    for (size_t i = 0; i < std::size(wall); ++i) s.Add(wall[i], 0.1 * static_cast<double>(i + 1), cpu[i]);
    const auto f = s.Fields(0);
    EXPECT_EQ(f["cpu_median_ms"], 4.0);
    // The 25 and 30 ms frames are slow against a median of 10. Their processor times are listed in
    // the same order as slow_t, so the two lists pair up by index.
    EXPECT_EQ(f["slow_cpu_ms"], nlohmann::ordered_json::array({24.0, 4.0}));
    EXPECT_EQ(f["slow_t"].size(), f["slow_cpu_ms"].size());
    // The thread's clock moves forward with work done.
    const double before = FrameStats::ThreadCpuMs();
    // Volatile keeps the compiler from removing the loop, which ends after 1 ms of processor time
    // or at the iteration limit.
    volatile double sink = 0;
    for (int i = 0; i < 20'000'000 && FrameStats::ThreadCpuMs() - before < 1; ++i) sink = sink + i;
    EXPECT_GT(FrameStats::ThreadCpuMs(), before);
}

TEST(FrameStats, OnlyTheFirstHitchesAreTimed) {
    FrameStats s;
    s.Begin("level_4", 0);
    s.Add(100, 0);
    for (int i = 1; i <= 100; ++i) s.Add(i % 4 == 0 ? 50 : 10, 0.5 * i);
    const auto f = s.Fields(0);
    // Every fourth of the 100 play frames is slow, which makes 25, and all are counted. Only 16
    // times are kept: the first is 0.5 * 4 = 2, the last 0.5 * 64 = 32.
    EXPECT_EQ(f["slow_frames"], 25);
    ASSERT_EQ(f["slow_t"].size(), 16u);
    EXPECT_EQ(f["slow_t"][0], 2.0);
    EXPECT_EQ(f["slow_t"][15], 32.0);
}

TEST(FrameStats, IntervalsBetweenPicturesLeaveOutTheLoadingOne) {
    FrameStats s;
    s.Begin("level_6", 0);
    // The first interval spans the load; one picture came a refresh late, one only a little late.
    const double intervals[] = {400, 16.7, 16.6, 16.8, 33.4, 16.7, 20.0, 16.7};
    for (double v : intervals) s.Add(4, 0, 1, v);
    auto f = s.Fields(0);
    EXPECT_EQ(f["interval_median_ms"], 16.7);
    EXPECT_EQ(f["interval_max_ms"], 33.4);
    // 33.4, exactly twice the median, already counts as late; 20.0 does not.
    EXPECT_EQ(f["late_frames"], 1);

    s.Begin("level_7", 0);
    s.Add(100, 0, 1, 250);
    f = s.Fields(0);
    EXPECT_EQ(f["interval_max_ms"], 0.0) << "a scene of one frame has no play yet";
    EXPECT_EQ(f["late_frames"], 0);
}
