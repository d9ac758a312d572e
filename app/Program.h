#pragma once
#include "app/Options.h"

// Boots the engine and the game from the options and runs frames until the end; returns the exit status.
int RunProgram(const Options& options);
