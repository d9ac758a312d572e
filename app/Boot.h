#pragma once
// The game's part of start-up: what the program registers and which scene it opens first.
#include <string>

namespace eng {
class World;
}

// Registers the game's scene sources (levels) and anything else the game needs before the first frame.
void BootGame(eng::World& world);
// The first scene when --scene is not given.
std::string FirstScene();
