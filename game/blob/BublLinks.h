#pragma once
// The blob's calls into the rest of the level (theme colours, paint, blocks, session events, sounds, skins,
// effects). The level's set-up fills these in; an empty one means that piece is absent from the
// level, and the blob behaves as it does without it (no paint, white colour, no sound...).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"

namespace eng {
class Component;
class Object;
}  // namespace eng

struct BublLinks {
    // The current theme: a paint colour (may step through the palette) and the blob colour.
    std::function<eng::Color()> randColorSplash;
    std::function<std::optional<eng::Color>()> themeBublColor;
    // The level's splash director; empty when the level has none.
    std::function<void(eng::Vec2 pos, eng::Color color, eng::Vec2 normal, eng::Component* block,
                       bool allowCreateGenerator)>
        addSplash;
    // Positions of the splash nodes, in the splash director's list order.
    std::function<std::vector<eng::Vec2>()> splashPositions;
    // The paintable-block component on that object, or null.
    std::function<eng::Component*(eng::Object&)> findBlock;
    // The game director hears that the blob died.
    std::function<void()> bublDie;
    // Empty: the application's sounds director plays it.
    std::function<void(const std::string&)> playSound;
    // The current skin's visible template; an invalid one falls back to the blob's own.
    std::function<eng::TemplateRef()> currentSkin;
    // Colours a fresh death burst's particles.
    std::function<void(eng::Object& burst, eng::Color)> tintParticles;
    // Runs a fresh splat: duration, start and end size, colour, position, remove after end, fade to end.
    std::function<void(eng::Object& splat, float, float, float, eng::Color, eng::Vec2, bool, bool)> runSplat;

    static BublLinks& Get();
    // Back to nothing linked (tests, scene changes).
    static void Reset();
};
