/*
 * Runs boot steps on a hand-driven clock and checks their order, call count and times. A step is
 * called again until it returns false, and only then does the next one start.
 */
#include "app/BootCard.h"

#include <string>

#include <gtest/gtest.h>

TEST(BootCard, EachStepRunsToItsEndInTheOrderAdded) {
    // A clock that moves on by the step's own cost: the calls' times are known.
    BootCard::Clock::time_point t{};
    double cost = 0;
    // Each reading adds the cost the last step left and clears it, so a second reading in a row
    // adds nothing.
    auto now = [&] {
        t += std::chrono::microseconds(static_cast<long>(cost * 1000));
        cost = 0;
        return t;
    };
    std::string order;
    int pages = 3;
    BootCard card;
    card.Add([&] {
        order += 'b';
        cost = 4;
        return false;  // one call
    });
    card.Add([&] {
        order += 'p';
        cost = 2;
        return --pages > 0;  // three calls, the last false
    });
    card.Add([&] {
        order += 'g';
        cost = 9.5;
        return false;
    });
    card.Run(now);
    EXPECT_EQ(order, "bpppg");
    EXPECT_EQ(card.calls(), 5);
    EXPECT_DOUBLE_EQ(card.totalMs(), 4 + 3 * 2 + 9.5);
    // The longest is taken per call: the middle step's 6 ms are three calls of 2.
    EXPECT_DOUBLE_EQ(card.longestMs(), 9.5);
    const auto f = card.Fields();
    EXPECT_EQ(f["steps"], 5);
    EXPECT_EQ(f["ms"], 19.5);
    EXPECT_EQ(f["longest_ms"], 9.5);
}

TEST(BootCard, NoStepsIsNothingDone) {
    BootCard card;
    card.Run();
    EXPECT_EQ(card.calls(), 0);
    EXPECT_EQ(card.Fields()["longest_ms"], 0.0);
}
