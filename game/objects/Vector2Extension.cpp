/*
 * Applies the 2D rotation matrix after converting to radians: (1, 0) by 90 becomes about (0, 1).
 */
#include "game/objects/Vector2Extension.h"

#include <cmath>

eng::Vec2 Vector2Extension::Rotate(eng::Vec2 v, float degrees) {
    float a = degrees * 0.017453292f;
    float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
