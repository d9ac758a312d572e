/*
 * Wraps a callback in a routine that waits and then calls it.
 */
#include "game/core/DobComponentExtension.h"

#include "engine/core/Routine.h"

namespace {
// Parameters are taken by value so that the coroutine keeps its own copies across the wait.
eng::Routine Delayed(std::function<void()> action, float time) {
    co_await eng::wait(time);
    action();
}
}  // namespace

eng::RoutineHandle DobComponentExtension::InvokeDelayed(eng::Component* host, std::function<void()> action,
                                                        float time) {
    if (!host) return {};
    return host->StartRoutine(Delayed(std::move(action), time));
}
