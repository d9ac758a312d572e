#pragma once
// Draws a sprite at its object's transform, tinted (alpha included), optionally mirrored, sorted by layer and
// order, and optionally shown only inside (or outside) the sprite masks whose range holds it.
#include "engine/core/Tintable.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRef.h"

namespace eng {

enum class SpriteDrawMode : uint8_t { Simple };

template <>
struct EnumNames<MaskInteraction> {
    static constexpr const char* names[] = {"None", "VisibleInsideMask", "VisibleOutsideMask"};
};
template <>
struct EnumNames<SpriteDrawMode> {
    static constexpr const char* names[] = {"Simple"};
};

class SpriteRenderer : public Renderer, public Tintable {
public:
    SpriteRef sprite;
    Color color = Color::White();
    Color tint() const override { return color; }
    void SetTint(const Color& c) override { color = c; }
    bool flipX = false;
    bool flipY = false;
    MaskInteraction maskInteraction = MaskInteraction::None;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;

    void UpdateBounds() override;

protected:
    void Submit(SpriteBatch& batch, SortKey key) override;

private:
    // What the cached bounds were made from.
    uint64_t version_ = 0;
    const Sprite* cachedSprite_ = nullptr;
    bool cachedFlipX_ = false, cachedFlipY_ = false;
    Rect local_{}, uv_{};
};

}  // namespace eng
