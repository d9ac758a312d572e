#include "engine/audio/AudioWorker.h"

#include <algorithm>
#include <system_error>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#endif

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

namespace {
// On Linux a priority set by thread id applies to that thread alone. Raising the nice value needs no rights;
// when it cannot be had, the worker simply runs at the game's priority.
void LowerThisThread(int steps) {
#ifdef __linux__
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, tid);
    if (now == -1 && errno != 0) return;
    setpriority(PRIO_PROCESS, tid, std::min(now + steps, 19));
#else
    (void)steps;
#endif
}
}  // namespace

void AudioWorker::Run() {
    LowerThisThread(kNiceSteps);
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
