#include "game/session/WorldFlip.h"

#include <algorithm>
#include <cmath>

void WorldFlip::Flip() {
    SetFlipped(!flipped());
}

void WorldFlip::SetFlipped(bool flipped) {
    const float to = flipped ? -1.0f : 1.0f;
    if (to == to_) return;
    // A turn that was already under way goes on from where it is; a fresh one shows its start first.
    hold_ = !turning();
    to_ = to;
}

bool WorldFlip::Advance(float dt, const eng::AnimationCurve& shape) {
    if (!turning()) return false;
    if (hold_) {
        hold_ = false;
    } else {
        cur_ += dt * (to_ < cur_ ? -kSpeed : kSpeed);
        if ((to_ < 0 && cur_ <= to_) || (to_ > 0 && cur_ >= to_)) {
            cur_ = scale_ = to_;
            return true;
        }
    }
    const float p = 1 - std::clamp(std::fabs(cur_ - to_) * 0.5f, 0.0f, 1.0f);
    scale_ = cur_ * shape.Evaluate(p);
    return false;
}

eng::Vec2 WorldFlip::GravityFor(eng::Vec2 g, bool flipped) {
    return (g.y > 0) == flipped ? g : g * -1.0f;
}
