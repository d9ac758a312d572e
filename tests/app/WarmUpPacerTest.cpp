#include "app/WarmUpPacer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;
using Duration = WarmUpPacer::Duration;

namespace {

// Steps that take the given times on a clock of their own; false once all are taken.
struct FakeSteps {
    std::vector<Duration> costs;
    size_t taken = 0;
    Duration clock{};
    WarmUpPacer Pacer() {
        return WarmUpPacer(
            [this] {
                if (taken == costs.size()) return false;
                clock += costs[taken++];
                return true;
            },
            [this] { return clock; });
    }
};

}  // namespace

TEST(WarmUpPacer, AfterTheFirstFrameStepsUntilItsTimeIsSpentAndAtLeastOnce) {
    struct Case {
        const char* name;
        std::vector<Duration> costs;
        size_t taken;
        bool done;
    };
    const Case cases[] = {
        {"cheap steps: all of them, and then none is left", {1ms, 1ms, 1ms}, 3, true},
        {"cheap steps until the time is spent", {3ms, 3ms, 3ms, 3ms}, 3, false},
        {"one slow step", {25ms, 1ms}, 1, false},
        {"nothing to build", {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSteps steps{c.costs};
        WarmUpPacer pacer = steps.Pacer();
        pacer.AfterFirstFrame();
        EXPECT_EQ(steps.taken, c.taken);
        EXPECT_EQ(pacer.done(), c.done);
    }
}

TEST(WarmUpPacer, BetweenFramesStepsOnlyWithTimeLeftAndRestsAfterAnOverrun) {
    FakeSteps steps{{1ms, 20ms, 1ms, 1ms}};
    WarmUpPacer pacer = steps.Pacer();
    pacer.BetweenFrames(5ms);  // too little left
    EXPECT_EQ(steps.taken, 0u);
    pacer.BetweenFrames(10ms);
    EXPECT_EQ(steps.taken, 1u);
    pacer.BetweenFrames(10ms);  // this one takes 20 ms: past the frame's time
    EXPECT_EQ(steps.taken, 2u);
    for (int i = 0; i < WarmUpPacer::kRestFrames; ++i) pacer.BetweenFrames(10ms);
    EXPECT_EQ(steps.taken, 2u) << "rests after the overrun";
    pacer.BetweenFrames(10ms);
    EXPECT_EQ(steps.taken, 3u);
    pacer.BetweenFrames(10ms);
    EXPECT_EQ(steps.taken, 4u);
    EXPECT_FALSE(pacer.done());
    pacer.BetweenFrames(10ms);
    EXPECT_TRUE(pacer.done());
    pacer.BetweenFrames(10ms);
    EXPECT_EQ(steps.taken, 4u);
}
