#pragma once
// The engine sample: reports what the ball does (gate passed, bounces) and where it is at fixed game times
// (and what it says, on an object with a text).
#include <string>
#include <vector>

#include "engine/core/Component.h"

class SampleProbe : public eng::Component {
public:
    std::vector<float> reportTimes{0.5f, 1.0f, 2.0f, 4.0f};
    float bounceSpeed = 1.0f;

    void Start() override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    void OnTriggerExit2D(eng::Collider2D& other) override;

    int bounces() const { return bounces_; }
    int gates() const { return gates_; }

private:
    eng::Routine Report();
    int bounces_ = 0;
    int gates_ = 0;
};
