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
    SpriteRenderer() { tracksBounds_ = true; }

    // What the bounds are made of goes through setters, so an unchanged renderer costs nothing per frame.
    const SpriteRef& sprite() const { return sprite_; }
    void SetSprite(SpriteRef s);
    bool flipX() const { return flipX_; }
    void SetFlipX(bool flip);
    bool flipY() const { return flipY_; }
    void SetFlipY(bool flip);

    Color color = Color::White();
    Color tint() const override { return color; }
    void SetTint(const Color& c) override { color = c; }
    MaskInteraction maskInteraction = MaskInteraction::None;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;

    void UpdateBounds() override;

protected:
    void Submit(SpriteBatch& batch, SortKey key) override;

private:
    SpriteRef sprite_;
    bool flipX_ = false;
    bool flipY_ = false;
    Rect local_{}, uv_{};
};

}  // namespace eng
