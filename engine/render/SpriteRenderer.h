#pragma once
// Draws a sprite at its object's transform, tinted (alpha included), optionally mirrored, sorted by layer and
// order, and optionally shown only inside (or outside) the sprite masks whose range holds it.
#include "engine/core/Tintable.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRef.h"

namespace eng {

// Simple: the whole image stretches with the object's scale. Sliced: the image's outer `sliceBorder` (a
// fraction of its width and height on each side) keeps its unscaled size, so a rim or bevel stays as thick
// on a long wall as on a small block; only the middle stretches. A side too short for both borders splits
// between them.
enum class SpriteDrawMode : uint8_t { Simple, Sliced };

struct DrawState;

template <>
struct EnumNames<MaskInteraction> {
    static constexpr const char* names[] = {"None", "VisibleInsideMask", "VisibleOutsideMask"};
};
template <>
struct EnumNames<SpriteDrawMode> {
    static constexpr const char* names[] = {"Simple", "Sliced"};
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
    float sliceBorder = 0.25f;  // Sliced only, 0..0.5

    void UpdateBounds() override;

protected:
    void Submit(SpriteBatch& batch, SortKey key) override;

private:
    SpriteRef sprite_;
    bool flipX_ = false;
    bool flipY_ = false;
    void SubmitSliced(SpriteBatch& batch, const DrawState& st, const Affine2& xf);
    Rect local_{}, uv_{};
};

}  // namespace eng
