#pragma once
// The blob's calls into the rest of the level: theme colours, paint, paintable blocks, the session's death
// event, sounds and skins. Each starts linked to the real piece (the theme manager, the level's splash
// director, the game director, the sounds director); the skin catalogue is not linked yet. An empty one
// means that piece is absent from the level: the blob behaves as it does without it. Tests may relink them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"

namespace eng {
class Object;
}  // namespace eng
class SplashSurface;

struct BublLinks {
    // The current theme: a paint colour (may step through the palette) and the blob colour.
    std::function<eng::Color()> randColorSplash;
    std::function<std::optional<eng::Color>()> themeBublColor;
    // The level's splash director: whether there is one, a paint hit, the positions of its splash nodes.
    std::function<bool()> hasSplashDirector;
    std::function<void(eng::Vec2 pos, eng::Color color, eng::Vec2 normal, SplashSurface* block,
                       bool allowCreateGenerator)>
        addSplash;
    std::function<std::vector<eng::Vec2>()> splashPositions;
    // The paintable block on that object, or null.
    std::function<SplashSurface*(eng::Object&)> findBlock;
    // The game director hears that the blob died.
    std::function<void()> bublDie;
    std::function<void(const std::string&)> playSound;
    // The current skin's visible template; an invalid one falls back to the blob's own.
    std::function<eng::TemplateRef()> currentSkin;

    static BublLinks& Get();
    // Back to the real pieces.
    static void Reset();
    static BublLinks Defaults();
};
