/*
 * Runs each GET on its own thread and posts the result to the dispatcher, whose pump calls the
 * callback. Posted closures share ownership of alive_ and pending_, so they may outlive the
 * object. Workers poll stopping_ inside it and must be joined first.
 */
#include "engine/platform/Downloader.h"

#include "engine/platform/MainThreadDispatcher.h"

namespace eng {

Downloader::Downloader(MainThreadDispatcher& dispatcher) : dispatcher_(dispatcher) {}

Downloader::~Downloader() {
    // Both flags are set before the joins: otherwise each join would wait out its transfer.
    alive_->store(false);
    stopping_ = true;
    std::lock_guard lock(mutex_);
    for (auto& w : workers_) w.thread.join();
}

void Downloader::ReapFinished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->finished->load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void Downloader::Get(const std::string& url, const HttpOptions& options, Callback done) {
    std::lock_guard lock(mutex_);
    ReapFinished();
    HttpOptions o = options;
    o.cancel = &stopping_;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    pending_->fetch_add(1);
    std::thread t([this, url, o, done = std::move(done), finished, alive = alive_, pending = pending_] {
        HttpResult r = Http::Get(url, o);
        if (!stopping_)
            dispatcher_.Post([r = std::move(r), done, alive, pending] {
                if (!alive->load()) return;
                pending->fetch_sub(1);
                if (done) done(r);
            });
        // Set last, so ReapFinished, which joins under the lock, hardly waits.
        finished->store(true);
    });
    workers_.push_back({std::move(t), std::move(finished)});
}

}  // namespace eng
