#pragma once
// The world's flip as one state: whether the world is (or is turning) upside down, and the vertical scale
// the view shows on its way there. A second gate while the view still turns reverses the turn from where
// it is, so the view and the gravity never drift apart however close the gates are.
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Math.h"

class WorldFlip {
public:
    // 2 units of vertical scale (1 to -1) in 0.3 s.
    static constexpr float kSpeed = 6.6666665f;

    // Turns the target over; the view animates from wherever it is now.
    void Flip();
    // Sets the target; the view animates there from wherever it is now.
    void SetFlipped(bool flipped);
    // One frame of dt: the scale moves towards the target, shaped by `shape` over the progress 0..1. True in
    // the frame it arrives (the moment the gravity follows). The frame a turn starts shows its start.
    bool Advance(float dt, const eng::AnimationCurve& shape);

    // The state the world is in, or turning to.
    bool flipped() const { return to_ < 0; }
    bool turning() const { return cur_ != to_; }
    // The vertical scale to lay over the camera's projection: 1 upright, -1 upside down.
    float viewScaleY() const { return scale_; }

    // The gravity that belongs to a state: `g` itself when its vertical part already points that way (up
    // when flipped), else `g` negated.
    static eng::Vec2 GravityFor(eng::Vec2 g, bool flipped);

private:
    float cur_ = 1;    // unshaped scale
    float to_ = 1;     // target scale
    float scale_ = 1;  // shaped scale shown
    bool hold_ = false;
};
