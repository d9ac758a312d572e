#pragma once
// Downloads for the main thread: each GET runs on a worker thread with a time limit and a size cap, and its
// result is handed back through the main-thread dispatcher. Destroying the downloader abandons the running
// transfers and joins their threads; a result that arrives after it is gone is dropped, never delivered.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Http.h"

namespace eng {

class MainThreadDispatcher;

class Downloader {
public:
    using Callback = std::function<void(const HttpResult&)>;

    explicit Downloader(MainThreadDispatcher& dispatcher);
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // Starts the transfer; `done` runs on the main thread with its result.
    void Get(const std::string& url, const HttpOptions& options, Callback done);
    // Transfers started whose result has not been delivered yet.
    int Pending() const { return pending_->load(); }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void ReapFinished();

    MainThreadDispatcher& dispatcher_;
    std::atomic<bool> stopping_{false};
    // Shared with the posted results, so they can tell the downloader is gone.
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<std::atomic<int>> pending_ = std::make_shared<std::atomic<int>>(0);
    std::mutex mutex_;
    std::vector<Worker> workers_;
};

}  // namespace eng
