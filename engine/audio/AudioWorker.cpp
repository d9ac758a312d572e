#include "engine/audio/AudioWorker.h"

#include <system_error>

namespace eng {

AudioWorker::~AudioWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool AudioWorker::Enqueue(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            return false;
        }
        ++threadsStarted_;
    }
    jobs_.push_back(std::move(job));
    lock.unlock();
    wake_.notify_one();
    return true;
}

void AudioWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left to run
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();  // a packaged task: what it throws goes to its future
        lock.lock();
        ++jobsRun_;
    }
}

int AudioWorker::jobsRun() const {
    std::lock_guard lock(mutex_);
    return jobsRun_;
}

int AudioWorker::threadsStarted() const {
    std::lock_guard lock(mutex_);
    return threadsStarted_;
}

}  // namespace eng
