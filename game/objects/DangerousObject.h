#pragma once
// Marks a hazard: the game director tints the danger frame by the blob's distance to the nearest one.
// Killing is not its business (the blob dies on bodies tagged "Drill").
#include "engine/core/Component.h"

class DangerousObject : public eng::Component {};
