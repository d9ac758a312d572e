/*
 * Answers a press by name with the element's centre from UiSystem, or nullopt.
 */
#include "engine/ui/UiPressResolver.h"

#include "engine/ui/UiSystem.h"

namespace eng {

std::optional<Vec2> UiPressResolver::PressPoint(std::string_view name) {
    return ui_.ElementCentre(name);
}

}  // namespace eng
