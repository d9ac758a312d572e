#pragma once
// Drives the first seconds of a run: the services and the director at 0.3 s, the start screen at 1.5 s.
#include "engine/core/Component.h"

class Intro : public eng::Component {
public:
    void Start() override;
};
