#pragma once
// Timed routines: C++20 coroutines owned by a component.
//   eng::Routine Blink() { for (;;) { Toggle(); co_await eng::wait(0.2f); } }
//   StartRoutine(Blink());
// A routine runs at once up to its first wait. It ends, without running the rest, when stopped or when its
// owner's object is destroyed or deactivated. Routines nest: `co_await Other();` runs Other to its end first.
#include <coroutine>
#include <cstdint>
#include <string>
#include <utility>

namespace eng {

class RoutineScheduler;

enum class WaitKind { None, Frame, Seconds, FixedStep };

// What the innermost running coroutine of one started routine waits for.
struct RoutineState {
    std::coroutine_handle<> current;
    WaitKind kind = WaitKind::None;
    double wakeAt = 0;
    uint64_t sinceFrame = 0;
    uint64_t sinceStep = 0;
    bool finished = false;
    RoutineScheduler* scheduler = nullptr;
    std::string failure;  // what an exception said; the scheduler logs it with the owner's name
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        promise_type() noexcept {}
        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
        std::coroutine_handle<> continuation;
        RoutineState* state = nullptr;
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    // Awaiting a routine from another one runs it to its end before the caller goes on.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        h_.promise().state = parent.promise().state;
        h_.promise().continuation = parent;
        parent.promise().state->current = h_;
        return h_;
    }
    void await_resume() noexcept {}

private:
    Handle h_;
};

// Awaitables. They only work inside an eng::Routine.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() noexcept {}
};

// Waits this many seconds of game time (scaled; time scale 0 freezes it). At least until the next frame.
inline WaitAwaiter wait(float seconds) {
    return {WaitKind::Seconds, seconds};
}
// Resumes in the next frame's routine pass.
inline WaitAwaiter next_frame() {
    return {WaitKind::Frame, 0};
}
// Resumes after the next physics step.
inline WaitAwaiter next_fixed_step() {
    return {WaitKind::FixedStep, 0};
}

}  // namespace eng
