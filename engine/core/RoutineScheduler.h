#pragma once
// Runs the started routines of one world: resumes each when what it waits for has come.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace eng {

class Component;

// Identifies one started routine; stays safe to use after it ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Starts a routine owned by `owner` (may be null for engine-owned routines) and runs it to its first
    // wait.
    RoutineHandle Start(Component* owner, Routine r, bool isInvoke = false);
    void Stop(RoutineHandle h);
    void StopAll(Component* owner);
    void StopInvokes(Component* owner);
    bool IsRunning(RoutineHandle h) const;
    size_t Count() const;
    // Drops every routine at once (teardown).
    void Clear() { entries_.clear(); }

    // The frame's clock, set before anything of the frame runs, so a routine started in Update, a physics
    // callback or a press counts its waits from this frame, not the one before.
    void BeginFrame(double gameTime, uint64_t frame) {
        gameTime_ = gameTime;
        frame_ = frame;
    }
    // The frame pass: game time, frame number; frozen: time scale is 0.
    void RunFrame(double gameTime, uint64_t frame, bool frozen);
    // After each physics step.
    void RunFixedStep(uint64_t step);

    double gameTime() const { return gameTime_; }
    uint64_t frame() const { return frame_; }
    uint64_t step() const { return step_; }

private:
    struct Entry {
        uint64_t id;
        Component* owner;
        Routine root;
        RoutineState state;
        bool isInvoke;
        bool cancelled = false;
        bool running = false;
    };
    void Resume(Entry& e);
    void Compact();
    void Cancel(Entry& e);
    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    double gameTime_ = 0;
    uint64_t frame_ = 0, step_ = 0;
    int depth_ = 0;
};

}  // namespace eng
