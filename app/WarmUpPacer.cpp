#include "app/WarmUpPacer.h"

void WarmUpPacer::AfterFirstFrame() {
    const Duration start = now_();
    while (!done_) {
        done_ = !step_();
        if (now_() - start >= kAfterFirstFrame) break;
    }
}

void WarmUpPacer::BetweenFrames(Duration left) {
    if (done_) return;
    if (rest_ > 0) {
        --rest_;
        return;
    }
    if (left <= kMinLeft) return;
    const Duration start = now_();
    done_ = !step_();
    if (now_() - start > left) rest_ = kRestFrames;
}
