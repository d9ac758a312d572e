#pragma once
// Finds where a scripted "press" taps: the UI provides it, so input needs no link to the UI.
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {

class PressResolver {
public:
    virtual ~PressResolver() = default;
    // The screen point (pixels, origin bottom-left) at the centre of the active UI element with this object
    // name, or nullopt when there is none right now.
    virtual std::optional<Vec2> PressPoint(std::string_view name) = 0;
};

}  // namespace eng
