#pragma once
// Lets input scripts press UI elements by object name: the centre of the element, as the UI lays it out.
#include "engine/input/PressResolver.h"

namespace eng {

class UiSystem;

class UiPressResolver : public PressResolver {
public:
    explicit UiPressResolver(UiSystem& ui) : ui_(ui) {}
    std::optional<Vec2> PressPoint(std::string_view name) override;

private:
    UiSystem& ui_;
};

}  // namespace eng
