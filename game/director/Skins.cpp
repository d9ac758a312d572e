#include "game/director/Skins.h"

#include "engine/data/ComponentRegistry.h"

REGISTER_COMPONENT(Skins)
