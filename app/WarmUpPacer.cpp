/*
 * Both entry points share one flag: once a step finds nothing left, neither of them calls the step
 * function again.
 */
#include "app/WarmUpPacer.h"

bool WarmUpPacer::Step() {
    const Duration start = now_();
    done_ = !step_() || now_() - start > kSlowStep;
    return !done_;
}

void WarmUpPacer::BehindCard() {
    const Duration start = now_();
    while (!done_ && step_())
        if (now_() - start >= kBehindCard) return;
    done_ = true;
}

void WarmUpPacer::BetweenFrames(Duration left) {
    if (!done_ && left > kMinLeft) Step();
}
