#pragma once
// Runs actions on the main thread. Any thread may post; the engine pumps once per frame on the main thread.
// An action posted with Post runs at the next Pump; one posted with PostDelayed runs at the first Pump whose
// time is at or after the post time plus the delay. Actions posted from inside an action wait for the next
// Pump. Ready actions run in the order they became due (ties: the order they were posted).
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadDispatcher {
public:
    using Action = std::function<void()>;
    using Clock = std::function<double()>;

    // The process-wide dispatcher (never destroyed, so late posts from worker threads stay safe).
    static MainThreadDispatcher& Instance();
    // Seconds on a steady clock since the process started: the default time base.
    static double RealNow();

    MainThreadDispatcher();
    // The time base for post times; Pump's argument must use the same one. Thread-safe to call, but the
    // clock itself is called from posting threads.
    void SetClock(Clock clock);
    double Now() const;

    void Post(Action action);
    void PostDelayed(Action action, double seconds);
    // Runs what is due at nowSeconds. An exception thrown by an action is logged and dropped.
    // Returns how many actions ran.
    int Pump(double nowSeconds);
    int Pump() { return Pump(Now()); }

    size_t Pending() const;
    void Clear();

private:
    struct Item {
        double due;
        uint64_t seq;
        bool immediate;
        Action action;
    };
    mutable std::mutex mutex_;
    Clock clock_;
    std::vector<Item> items_;
    uint64_t nextSeq_ = 0;
};

}  // namespace eng
