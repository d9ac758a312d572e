#include "game/paint/ColorThemesManager.h"

#include "engine/data/ComponentRegistry.h"

REGISTER_COMPONENT(ColorThemesManager)
