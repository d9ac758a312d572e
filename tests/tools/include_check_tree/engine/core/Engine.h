#pragma once
// The engine reaching up into the game: must be reported.
#include "engine/core/Other.h"
#include "game/low/Low.h"
