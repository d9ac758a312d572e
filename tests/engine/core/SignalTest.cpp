/*
 * Checks the lifetime rules between a signal and its subscriptions: a listener is called only
 * while its Subscription is alive and not reset, and ownership follows a move. Either side may be
 * destroyed first, and a listener may drop itself during Emit.
 */
#include "engine/core/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(SignalTest, ListenersHearUntilTheirSubscriptionEnds) {
    eng::Signal<const std::string&> s;
    std::vector<std::string> heard;
    {
        eng::Subscription a = s.Subscribe([&](const std::string& v) { heard.push_back("a:" + v); });
        eng::Subscription b = s.Subscribe([&](const std::string& v) { heard.push_back("b:" + v); });
        s.Emit("1");
        b.Reset();
        EXPECT_FALSE(b.active());
        s.Emit("2");
    }
    s.Emit("3");
    EXPECT_EQ(heard, (std::vector<std::string>{"a:1", "b:1", "a:2"}));
    EXPECT_EQ(s.size(), 0u);
}

TEST(SignalTest, EitherSideMayDieFirstAndMovesKeepOneOwner) {
    // Declared outside the block so that it is destroyed after the signal.
    eng::Subscription outlives;
    int n = 0;
    {
        eng::Signal<int> s;
        eng::Subscription first = s.Subscribe([&](int v) { n += v; });
        outlives = std::move(first);
        EXPECT_FALSE(first.active());
        EXPECT_TRUE(outlives.active());
        s.Emit(2);
        eng::Subscription moved(std::move(outlives));
        s.Emit(3);
        outlives = std::move(moved);
    }
    // 2 + 3: the listener heard each value once, although its subscription had changed owner in
    // between.
    EXPECT_EQ(n, 5);
    outlives.Reset();  // the signal is gone: nothing to remove, no crash
    EXPECT_FALSE(outlives.active());
}

TEST(SignalTest, AListenerMayUnsubscribeItselfWhileItRuns) {
    eng::Signal<> s;
    int calls = 0;
    // The subscription must exist before the lambda that resets it, so it is created empty and
    // assigned afterwards.
    auto self = std::make_shared<eng::Subscription>();
    *self = s.Subscribe([&] {
        ++calls;
        self->Reset();
    });
    s.Emit();
    s.Emit();
    EXPECT_EQ(calls, 1);
}

}  // namespace
