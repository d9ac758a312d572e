#pragma once
// A list of listeners that cannot outlive their subscriber: Subscribe returns a Subscription that removes
// the listener when it goes out of scope. Either side may die first: a Subscription that outlives its
// Signal does nothing when it ends, and a Signal that dies first simply drops its listeners.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace eng {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    // Ends the subscription now (idempotent).
    void Reset() {
        if (auto c = std::exchange(cancel_, nullptr)) c();
    }
    bool active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

// Thread-safe: listeners are copied out under the lock and called outside it, so a listener may
// subscribe or unsubscribe while it runs.
template <typename... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    Signal() : state_(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Subscription Subscribe(Listener l) {
        int id;
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            id = state_->nextId++;
            state_->listeners.emplace_back(id, std::make_shared<Listener>(std::move(l)));
        }
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) {
                std::lock_guard<std::mutex> lock(s->mutex);
                std::erase_if(s->listeners, [id](const auto& p) { return p.first == id; });
            }
        });
    }

    void Emit(Args... args) const {
        std::vector<std::shared_ptr<Listener>> ls;
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            for (const auto& p : state_->listeners) ls.push_back(p.second);
        }
        for (const auto& l : ls) (*l)(args...);
    }

    size_t size() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->listeners.size();
    }

private:
    struct State {
        std::mutex mutex;
        std::vector<std::pair<int, std::shared_ptr<Listener>>> listeners;
        int nextId = 1;
    };
    std::shared_ptr<State> state_;
};

}  // namespace eng
