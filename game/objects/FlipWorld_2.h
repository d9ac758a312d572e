#pragma once
// The world-flip gate that keeps turning (45 degrees a second, from 0 whatever its authored angle).
#include "game/objects/FlipWorld.h"

class FlipWorld_2 : public FlipWorld {
public:
    float angle = 0;

    static constexpr float kDegreesPerSecond = 45;

    void Update() override;
};
