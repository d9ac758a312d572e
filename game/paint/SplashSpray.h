#pragma once
// The paint spray as the splash director starts it: coloured before its first frame.
#include "engine/core/Math.h"

class SplashSpray {
public:
    virtual ~SplashSpray() = default;
    virtual void SetColor(const eng::Color& color) = 0;
};
