#pragma once
// A hash of the world's state (every live object's name, active flag and world pose), for determinism checks:
// the same seed and input must give the same hash after the same number of frames.
#include <cstdint>

namespace eng {
class World;
uint64_t StateHash(const World& world);
}  // namespace eng
