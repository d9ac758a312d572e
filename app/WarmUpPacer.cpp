#include "app/WarmUpPacer.h"

bool WarmUpPacer::Step() {
    const Duration start = now_();
    done_ = !step_() || now_() - start > kSlowStep;
    return !done_;
}

void WarmUpPacer::AfterFirstFrame() {
    const Duration start = now_();
    while (!done_ && Step())
        if (now_() - start >= kAfterFirstFrame) break;
}

void WarmUpPacer::BetweenFrames(Duration left) {
    if (!done_ && left > kMinLeft) Step();
}
