/*
 * Registers the Skins component with no fields listed for it.
 */
#include "game/screens/Skins.h"

#include "engine/data/ComponentRegistry.h"

REGISTER_COMPONENT(Skins)
