#pragma once
// One standing thread that runs audio jobs (opening and decoding streamed clips) in the order posted, so a
// playing track costs no thread start per buffer. The thread starts with the first job; the destructor runs
// what is still queued and joins it. The thread runs below the game's priority: decoding is a second
// ahead of playback, and it must not take a core from the threads that draw a frame.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace eng {

class AudioWorker {
public:
    AudioWorker() = default;
    ~AudioWorker();
    AudioWorker(const AudioWorker&) = delete;
    AudioWorker& operator=(const AudioWorker&) = delete;

    // Runs `f` on the worker; when no thread can be had, runs it here before returning.
    template <class F>
    std::future<std::invoke_result_t<F>> Post(F f) {
        using R = std::invoke_result_t<F>;
        auto task = std::make_shared<std::packaged_task<R()>>(std::move(f));
        std::future<R> result = task->get_future();
        if (!Enqueue([task] { (*task)(); })) (*task)();
        return result;
    }

    // Jobs run so far, and threads started for them (1 once running; more would mean a restart).
    int jobsRun() const;
    int threadsStarted() const;
    // How much lower than its starter the worker thread runs (in nice steps, where the system has them).
    static constexpr int kNiceSteps = 10;

private:
    bool Enqueue(std::function<void()> job);
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::thread thread_;
    bool stopping_ = false;
    int jobsRun_ = 0;
    int threadsStarted_ = 0;
};

}  // namespace eng
