/*
 * Checks how warm-up steps are spread over time, using steps that advance a fake clock by known
 * costs. BehindCard takes steps in a row until none is left or its time is spent; BetweenFrames
 * takes one only if the frame has enough time left, and a slow one there ends the warm-up.
 */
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
    // Both callbacks hold this object's address, so it must stay in place for as long as the pacer
    // is used.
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

TEST(WarmUpPacer, BehindTheCardStepsUntilAllAreBuiltOrItsTimeIsSpent) {
    struct Case {
        const char* name;
        std::vector<Duration> costs;
        size_t taken;
        bool done;
    };
    // The cases bracket the time limit: a further step still starts with 25 ms spent, but none
    // with 36.
    const Case cases[] = {
        {"cheap steps: all of them, and then none is left", {1ms, 1ms, 1ms}, 3, true},
        {"steps until the time is spent", {12ms, 12ms, 12ms, 12ms}, 3, false},
        {"a slow step costs no frame here: the next one is taken", {25ms, 1ms}, 2, true},
        {"nothing cached at all: the time ends it", {25ms, 25ms, 25ms}, 2, false},
        {"nothing to build", {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSteps steps{c.costs};
        WarmUpPacer pacer = steps.Pacer();
        pacer.BehindCard();
        EXPECT_EQ(steps.taken, c.taken);
        EXPECT_EQ(pacer.done(), c.done);
        pacer.BetweenFrames(10ms);
        // A pacer that is not done may go on between frames, so its count is not checked.
        if (c.done) {
            EXPECT_EQ(steps.taken, c.taken) << "no step once done";
        }
    }
}

TEST(WarmUpPacer, BetweenFramesStepsOnlyWithTimeLeftAndStopsAfterASlowStep) {
    FakeSteps steps{{1ms, 2ms, 20ms, 1ms}};
    WarmUpPacer pacer = steps.Pacer();
    pacer.BetweenFrames(5ms);  // too little left
    EXPECT_EQ(steps.taken, 0u);
    pacer.BetweenFrames(10ms);
    pacer.BetweenFrames(10ms);
    // Two calls took one step each, although both steps would have fitted into one gap.
    EXPECT_EQ(steps.taken, 2u);
    EXPECT_FALSE(pacer.done());
    pacer.BetweenFrames(30ms);  // this one is slow, though it fitted
    EXPECT_EQ(steps.taken, 3u);
    // Done although a step is left: 20 ms was too slow, even with 30 ms free.
    EXPECT_TRUE(pacer.done());
    for (int i = 0; i < 5; ++i) pacer.BetweenFrames(30ms);
    EXPECT_EQ(steps.taken, 3u) << "the last one waits for its first use";
}
