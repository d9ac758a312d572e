/*
 * Queues actions from any thread and runs them on whichever thread calls Pump. Post and
 * PostDelayed stamp each item with a due time from the clock and a sequence number; Pump takes out
 * what is ready and runs it in that order. The mutex guards the queue and the clock but is not
 * held while actions run.
 */
#include "engine/platform/MainThreadDispatcher.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace eng {

namespace {
const auto kProcessStart = std::chrono::steady_clock::now();
}

MainThreadDispatcher& MainThreadDispatcher::Instance() {
    static MainThreadDispatcher* d = new MainThreadDispatcher();
    return *d;
}

double MainThreadDispatcher::RealNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

MainThreadDispatcher::MainThreadDispatcher() : clock_(&MainThreadDispatcher::RealNow) {}

void MainThreadDispatcher::SetClock(Clock clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = clock ? std::move(clock) : Clock(&MainThreadDispatcher::RealNow);
}

double MainThreadDispatcher::Now() const {
    Clock c;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied so that the clock is called without the lock.
        c = clock_;
    }
    return c();
}

void MainThreadDispatcher::Post(Action action) {
    if (!action) return;
    // Read before locking, because Now() takes the same mutex.
    double now = Now();
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back({now, nextSeq_++, true, std::move(action)});
}

void MainThreadDispatcher::PostDelayed(Action action, double seconds) {
    if (!action) return;
    double now = Now();
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back({now + std::max(0.0, seconds), nextSeq_++, false, std::move(action)});
}

int MainThreadDispatcher::Pump(double nowSeconds) {
    std::vector<Item> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Items still waiting move to the front and keep their order. Immediate ones are ready
        // whatever nowSeconds says.
        auto split = std::stable_partition(items_.begin(), items_.end(), [&](const Item& it) {
            return !(it.immediate || it.due <= nowSeconds);
        });
        ready.assign(std::make_move_iterator(split), std::make_move_iterator(items_.end()));
        items_.erase(split, items_.end());
    }
    // An action delayed to 4.5 runs before one posted at 5.0 when both are ready; equal times fall
    // back to posting order.
    std::sort(ready.begin(), ready.end(),
              [](const Item& a, const Item& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    // Actions may post more, which waits for the next Pump; a throwing one does not stop the rest
    // and still counts.
    for (auto& it : ready) {
        try {
            it.action();
        } catch (const std::exception& e) {
            Log::Error(std::string("main-thread action failed: ") + e.what());
        } catch (...) {
            Log::Error("main-thread action failed");
        }
    }
    return static_cast<int>(ready.size());
}

size_t MainThreadDispatcher::Pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.size();
}

void MainThreadDispatcher::Clear() {
    // Declared before the lock, so the dropped actions are destroyed after it is released.
    std::vector<Item> dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(items_);
}

}  // namespace eng
