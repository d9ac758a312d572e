#pragma once
// The application-wide catalogue of blob skins and the current choice. Only its place in start-up exists so
// far; the skins come with the shop.
#include "engine/core/Component.h"

class Skins : public eng::Component {};
