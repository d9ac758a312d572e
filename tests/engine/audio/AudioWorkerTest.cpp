/*
 * Posts jobs to a worker and reads the outcome back through the returned futures. One thread,
 * started by the first job, has to run the jobs in posting order and pass on results and
 * exceptions. Destroying the worker has to finish the queue first.
 */
#include "engine/audio/AudioWorker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

TEST(AudioWorker, RunsJobsInOrderOnOneStandingThread) {
    eng::AudioWorker worker;
    EXPECT_EQ(worker.threadsStarted(), 0);  // nothing started before the first job
    std::vector<int> order;
    std::vector<std::future<std::thread::id>> ids;
    for (int i = 0; i < 50; ++i)
        ids.push_back(worker.Post([&order, i] {
            order.push_back(i);  // only the worker touches it until the futures are read
            return std::this_thread::get_id();
        }));
    std::thread::id first = ids.front().get();
    EXPECT_NE(first, std::this_thread::get_id());
    // Waiting on each future also makes that job's write to order visible here, so the checks
    // below need no lock.
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i].get(), first);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_EQ(worker.threadsStarted(), 1);
}

TEST(AudioWorker, ThrownErrorsReachTheFutureAndQueuedJobsRunBeforeItGoes) {
    std::atomic<int> ran{0};
    std::future<int> late;
    {
        eng::AudioWorker worker;
        auto bad = worker.Post([]() -> int { throw std::runtime_error("bad file"); });
        EXPECT_THROW(bad.get(), std::runtime_error);
        // These futures are dropped unread, so only the counter can show that leaving the block
        // waited for all 20.
        for (int i = 0; i < 20; ++i) worker.Post([&ran] { ++ran; });
        late = worker.Post([] { return 7; });
    }
    EXPECT_EQ(ran.load(), 20);
    ASSERT_TRUE(late.valid());
    EXPECT_EQ(late.get(), 7);
}

#ifdef __linux__
TEST(AudioWorker, RunsBelowThePriorityOfTheThreadThatStartedIt) {
    // On Linux, getpriority with a thread id reads that single thread's nice value, so the lambda
    // measures whichever thread runs it.
    auto niceOf = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); };
    const int mine = niceOf();
    eng::AudioWorker worker;
    // Nice values end at 19, so the sum is capped there.
    EXPECT_EQ(worker.Post(niceOf).get(), std::min(mine + eng::AudioWorker::kNiceSteps, 19));
    EXPECT_EQ(niceOf(), mine) << "only the worker is lowered";
}
#endif
