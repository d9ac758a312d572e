/*
 * Works out a sprite's world rectangle and texture coordinates when it is made, and finds its
 * texture when it is first drawn. Both constructors end in Init, which needs sizes but no pixels.
 * texture() then asks the atlas, or loads the sprite's own file once and remembers the outcome.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/render/SpriteAtlas.h"

namespace eng {

Sprite::Sprite(std::string name, std::string texturePath, Rect pixelRect, Vec2 textureSize,
               float pixelsPerUnit, Vec2 pivot)
    : name_(std::move(name)), texturePath_(std::move(texturePath)), pixelRect_(pixelRect), pivot_(pivot) {
    Init(pixelRect_, textureSize, pixelsPerUnit);
}

Sprite::Sprite(std::string name, std::shared_ptr<SpriteAtlas> atlas, size_t image, float pixelsPerUnit,
               Vec2 pivot)
    : name_(std::move(name)), pivot_(pivot), atlas_(std::move(atlas)), image_(image) {
    // Read through atlas_, since the parameter has been moved from.
    const SpriteAtlas::Image& im = atlas_->ImageAt(image_);
    const SpriteAtlas::Slot& slot = atlas_->SlotOf(image_);
    float w = static_cast<float>(im.size.width), h = static_cast<float>(im.size.height);
    pixelRect_ = {0, 0, w, h};
    // The image got no page, so the atlas is dropped and texture() takes the path of a sprite with
    // its own file.
    if (slot.page < 0) {
        texturePath_ = im.path;
        atlas_.reset();
        Init(pixelRect_, {w, h}, pixelsPerUnit);
        return;
    }
    page_ = slot.page;
    // On a page 256 high, a 20-high image at slot row 10 gets the bottom-up y 256 - 10 - 20 = 226.
    PixelSize ps = atlas_->PageSize(page_);
    // Slots count rows from the page's top; texture rects from its bottom.
    Rect onPage{static_cast<float>(slot.x), static_cast<float>(ps.height - slot.y) - h, w, h};
    Init(onPage, {static_cast<float>(ps.width), static_cast<float>(ps.height)}, pixelsPerUnit);
}

void Sprite::Init(Rect textureRect, Vec2 textureSize, float pixelsPerUnit) {
    pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    textureRect_ = textureRect;
    float w = pixelRect_.width / pixelsPerUnit_, h = pixelRect_.height / pixelsPerUnit_;
    // 200x100 pixels at 100 per unit with a centred pivot give {-1, -0.5, 2, 1}.
    local_ = {-pivot_.x * w, -pivot_.y * h, w, h};
    // A zero size becomes 1 to keep the divisions below finite.
    float tw = textureSize.x > 0 ? textureSize.x : 1, th = textureSize.y > 0 ? textureSize.y : 1;
    // Pixel rects count from the bottom; texture coordinates from the top.
    uv_ = {textureRect.x / tw, 1.0f - (textureRect.y + textureRect.height) / th, textureRect.width / tw,
           textureRect.height / th};
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::string name, std::shared_ptr<Texture> texture, float ppu,
                                            Vec2 pivot) {
    Vec2 size = texture ? Vec2(static_cast<float>(texture->Width()), static_cast<float>(texture->Height()))
                        : Vec2(1, 1);
    auto s = std::make_shared<Sprite>(std::move(name), "", Rect{0, 0, size.x, size.y}, size, ppu, pivot);
    s->texture_ = std::move(texture);
    // Counts as loaded, so texture() never looks for a file, even when the given texture is null.
    s->tried_ = true;
    s->fromCode_ = true;
    return s;
}

std::shared_ptr<Sprite> Sprite::FromImageFile(std::string name, std::string absolutePath, Vec2 size,
                                              float pixelsPerUnit, Vec2 pivot) {
    auto s = std::make_shared<Sprite>(std::move(name), std::move(absolutePath), Rect{0, 0, size.x, size.y},
                                      size, pixelsPerUnit, pivot);
    s->outsideAssets_ = true;
    return s;
}

const Texture* Sprite::texture() const {
    if (atlas_) return atlas_->TextureFor(image_);
    if (!tried_) {
        // Set before loading, so a failed load is neither retried nor logged on each draw.
        tried_ = true;
        if (outsideAssets_)
            texture_ = Texture::FromFile(texturePath_);
        else if (auto path = Assets::Find(texturePath_))
            texture_ = Texture::FromFile(path->string());
        if (!texture_)
            Log::Error("sprite \"" + name_ + "\": no image " + texturePath_ + "; drawn as nothing");
    }
    return texture_.get();
}

void Sprite::ReleaseTexture() const {
    // A texture made in code has no file to come back from, so it is kept.
    if (fromCode_) return;
    if (atlas_) {
        // This releases the atlas's other pages as well; they are made again when next drawn.
        atlas_->ReleaseTextures();
        return;
    }
    texture_.reset();
    tried_ = false;
}

}  // namespace eng
