/*
 * Checks the queue that carries actions from other threads to the thread that pumps it. Posting
 * gives an action a due time from the dispatcher's clock, and Pump runs what is due at the time it
 * is handed and returns how many actions it ran. The fixture swaps the clock for a settable
 * number, so due times can be worked out exactly. The last test keeps the real clock.
 */
#include "engine/platform/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

class MainThreadDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock can be read on a posting thread, which is why `now` is atomic. It is declared
        // before the dispatcher and so outlives it.
        dispatcher.SetClock([this] { return now.load(); });
    }
    std::atomic<double> now{10.0};
    eng::MainThreadDispatcher dispatcher;
    std::vector<std::string> ran;  // only touched on this (the pumping) thread
};

TEST_F(MainThreadDispatcherTest, WorkerPostsRunOnTheMainThreadAtTheNextPumpOrWhenTheirDelayIsDue) {
    auto mainId = std::this_thread::get_id();
    bool allOnMain = true;
    auto rec = [&](std::string name) {
        // `name` is copied because the action runs long after `rec` has returned; a reference to
        // the parameter would dangle.
        return [&, name] {
            allOnMain &= std::this_thread::get_id() == mainId;
            ran.push_back(name);
        };
    };
    std::thread worker([&] {
        dispatcher.PostDelayed(rec("late"), 0.5);
        dispatcher.Post(rec("next1"));
        dispatcher.PostDelayed(rec("soon"), 0.2);
        dispatcher.Post(rec("next2"));
        dispatcher.PostDelayed(rec("zero"), 0.0);
    });
    // Joining first means that all five actions are queued before the first pump.
    worker.join();

    // Everything was posted at 10.0, so "zero" is due at once, "soon" at 10.2 and "late" at 10.5.
    // A due time equal to the pump time counts as due, as the pump at 10.2 shows.
    EXPECT_EQ(dispatcher.Pump(10.0), 3);
    EXPECT_EQ(ran, (std::vector<std::string>{"next1", "next2", "zero"}));
    ran.clear();
    EXPECT_EQ(dispatcher.Pump(10.19), 0);
    EXPECT_EQ(dispatcher.Pump(10.2), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"soon"}));
    ran.clear();
    EXPECT_EQ(dispatcher.Pump(10.49), 0);
    EXPECT_EQ(dispatcher.Pump(11.0), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"late"}));
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(dispatcher.Pending(), 0u);
}

TEST_F(MainThreadDispatcherTest, ReadyActionsRunInTheOrderTheyBecameDue) {
    dispatcher.PostDelayed([&] { ran.push_back("b@0.3"); }, 0.3);
    now = 10.1;
    dispatcher.PostDelayed([&] { ran.push_back("a@0.1"); }, 0.0);  // due 10.1
    dispatcher.PostDelayed([&] { ran.push_back("c@0.4"); }, 0.3);  // due 10.4
    // Posted as b, a, c but due at 10.3, 10.1 and 10.4: a single late pump must sort by due time,
    // not by posting order.
    dispatcher.Pump(20.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"a@0.1", "b@0.3", "c@0.4"}));
}

TEST_F(MainThreadDispatcherTest, ActionsPostedFromAnActionWaitForTheNextPump) {
    dispatcher.Post([&] {
        ran.push_back("outer");
        dispatcher.Post([&] { ran.push_back("inner"); });
        dispatcher.PostDelayed([&] { ran.push_back("inner-delayed"); }, 0.0);
    });
    // The inner actions are long due at 100.0 and still wait. Otherwise an action that posts
    // itself again could keep one pump running without end.
    EXPECT_EQ(dispatcher.Pump(100.0), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer"}));
    EXPECT_EQ(dispatcher.Pump(100.0), 2);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner", "inner-delayed"}));
}

TEST_F(MainThreadDispatcherTest, AThrowingActionIsLoggedAndTheOthersStillRun) {
    testsupport::LogCapture log;
    dispatcher.Post([] { throw std::runtime_error("boom"); });
    dispatcher.Post([&] { ran.push_back("after"); });
    // The action that threw is counted as run.
    EXPECT_EQ(dispatcher.Pump(10.0), 2);
    EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Lines()[0].find("boom"), std::string::npos);
}

TEST_F(MainThreadDispatcherTest, ManyPostingThreadsLoseNothing) {
    constexpr int kThreads = 4, kPosts = 2000;
    // Holds the threads back until all are started, so that their posts really overlap.
    std::atomic<bool> go{false};
    // A plain int is enough, because the actions run on the pumping thread and not on the threads
    // that post them.
    int count = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kPosts; ++i) dispatcher.Post([&] { ++count; });
        });
    go = true;
    // Pump while the threads are still posting.
    EXPECT_TRUE(testsupport::PumpUntil(dispatcher, [&] { return count == kThreads * kPosts; }));
    for (auto& t : threads) t.join();
    // With no thread left to post, one more pump would expose an action that was queued twice.
    dispatcher.Pump(10.0);
    EXPECT_EQ(count, kThreads * kPosts);
}

TEST(MainThreadDispatcherRealClock, DelayIsMeasuredOnTheRealClockByDefault) {
    eng::MainThreadDispatcher d;
    bool ran = false;
    // Read before posting, so the action cannot be due earlier than this plus 0.05.
    double posted = d.Now();
    d.PostDelayed([&] { ran = true; }, 0.05);
    // The time is passed in, so a slow machine cannot make this pump run the action early.
    d.Pump(posted + 0.01);
    EXPECT_FALSE(ran);
    ASSERT_TRUE(testsupport::PumpUntil(d, [&] { return ran; }));
    // Checks a lower bound alone, since a busy machine may run the action later.
    EXPECT_GE(d.Now(), posted + 0.05);
}

}  // namespace
