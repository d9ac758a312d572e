#pragma once
// What a UI graphic needs to draw itself: the batch, text, sprites by name and where it sits on screen.
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace eng {

class SpriteBatch;
class Texture;
class TextRenderer;

// A sprite as the UI draws it: a texture region (uv origin at the texture's top-left), its size in pixels,
// its pivot (0..1, from the bottom-left) and its pixels per unit.
struct UiSprite {
    const Texture* texture = nullptr;  // null: not found
    Rect uv{0, 0, 1, 1};
    Vec2 pixelSize{0, 0};
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
};
using UiSpriteResolver = std::function<UiSprite(const std::string& name)>;

struct UiDrawContext {
    SpriteBatch& batch;
    TextRenderer* text = nullptr;  // null: texts draw nothing (no font)
    const UiSpriteResolver* sprites = nullptr;
    float canvasScale = 1;  // screen pixels per canvas unit of the canvas being drawn
};

// One graphic's place for this frame.
struct UiPlacement {
    Affine2 toScreen;  // own space (origin at the pivot) to screen pixels, visual effects included
    Rect local;        // its rectangle in own space
    float alpha = 1;   // the canvas groups' alpha above it
};

}  // namespace eng
