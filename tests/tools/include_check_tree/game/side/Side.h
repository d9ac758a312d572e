#pragma once
// One-way: not part of any cycle.
#include "game/high/High.h"
