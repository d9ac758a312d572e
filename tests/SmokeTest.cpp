/*
 * Draws 2000 integers and floats from one seeded generator and checks their bounds.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"

TEST(Random, IntegerRangeExcludesUpperBoundAndFloatIncludesBoth) {
    eng::Random r(7);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        float f = r.Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawLow);
    // An empty integer range gives back its lower bound.
    EXPECT_EQ(r.Range(5, 5), 5);
}
