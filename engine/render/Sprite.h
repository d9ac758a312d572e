#pragma once
// A sprite: a texture (or a rectangle of one), its pixels per world unit and its pivot. Its geometry is known
// without a graphics device (culling and visibility run headless); the texture loads on first draw. A sprite
// may live in an atlas page shared with other sprites: texture() is then the page and uv() its part of it.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace eng {

class SpriteAtlas;

class Sprite {
public:
    // A sprite whose texture is the PNG at `texturePath` (relative to the asset roots), loaded when first
    // drawn. `pixelRect` is the sprite's part of the image in pixels, origin bottom-left.
    Sprite(std::string name, std::string texturePath, Rect pixelRect, Vec2 textureSize, float pixelsPerUnit,
           Vec2 pivot = {0.5f, 0.5f});
    // The atlas's image `image`, on its page (or on its own texture when it had no page).
    Sprite(std::string name, std::shared_ptr<SpriteAtlas> atlas, size_t image, float pixelsPerUnit,
           Vec2 pivot = {0.5f, 0.5f});
    // A sprite over an image file outside the assets (downloaded pictures): the whole image, `size` pixels,
    // loaded when first drawn.
    static std::shared_ptr<Sprite> FromImageFile(std::string name, std::string absolutePath, Vec2 size,
                                                 float pixelsPerUnit, Vec2 pivot = {0.5f, 0.5f});
    // A sprite over a texture made in code: the whole texture.
    static std::shared_ptr<Sprite> FromTexture(std::string name, std::shared_ptr<Texture> texture,
                                               float pixelsPerUnit, Vec2 pivot = {0.5f, 0.5f});

    const std::string& name() const { return name_; }
    // The sprite's part of its image, pixels, origin bottom-left.
    Rect rect() const { return pixelRect_; }
    // Where it sits in texture(), pixels, origin bottom-left (an atlas page: somewhere on the page).
    Rect textureRect() const { return textureRect_; }
    // The atlas page it is drawn from, -1 when it has a texture of its own.
    int atlasPage() const { return page_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // 0..1 of the sprite, x from the left, y from the bottom.
    Vec2 pivot() const { return pivot_; }
    // Its rectangle in its own space, world units, pivot at the origin.
    Rect localRect() const { return local_; }
    Vec2 size() const { return {local_.width, local_.height}; }
    // Texture coordinates of textureRect() (origin at the texture's top-left), as SpriteBatch wants them.
    Rect uv() const { return uv_; }
    // Loads on first use; null (logged once) when the image is missing.
    const Texture* texture() const;
    // Drops the loaded texture (it reloads when next drawn).
    void ReleaseTexture() const;

private:
    void Init(Rect textureRect, Vec2 textureSize, float pixelsPerUnit);
    std::string name_, texturePath_;
    Rect pixelRect_;
    float pixelsPerUnit_ = 100;
    Vec2 pivot_;
    Rect textureRect_, local_, uv_;
    std::shared_ptr<SpriteAtlas> atlas_;
    size_t image_ = 0;
    int page_ = -1;
    mutable std::shared_ptr<Texture> texture_;
    mutable bool tried_ = false;
    bool fromCode_ = false;
    bool outsideAssets_ = false;
};

}  // namespace eng
