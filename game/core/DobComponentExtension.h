#pragma once
// One-shot delayed calls owned by a component.
#include <functional>

#include "engine/core/Component.h"

class DobComponentExtension {
public:
    // Runs `action` once after `time` seconds of game time (after this frame at the least). The call dies
    // with `host`: destroying or deactivating its object first means the action never runs.
    static eng::RoutineHandle InvokeDelayed(eng::Component* host, std::function<void()> action, float time);
};
