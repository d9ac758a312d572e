#pragma once
// The application-wide colour themes and the theme in force. Only its place in start-up exists so far; the
// themes themselves come with the paint work.
#include "engine/core/Component.h"

class ColorThemesManager : public eng::Component {};
