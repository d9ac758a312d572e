#pragma once
// A low folder that includes a higher one: closes the cycle low -> high -> low.
#include "engine/core/Engine.h"
#include "game/high/High.h"
