/*
 * Registers a component with no fields or behaviour of its own.
 */
#include "game/objects/DangerousObject.h"

#include "engine/data/ComponentRegistry.h"

REGISTER_COMPONENT(DangerousObject)
