#include "app/Boot.h"

#include "engine/core/World.h"

void BootGame(eng::World&) {}

// Until the intro scene exists the engine's sample scene opens the program.
std::string FirstScene() { return "sample"; }
