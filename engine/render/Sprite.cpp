#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/data/Assets.h"

namespace eng {

Sprite::Sprite(std::string name, std::string texturePath, Rect pixelRect, Vec2 textureSize,
               float pixelsPerUnit, Vec2 pivot)
    : name_(std::move(name)),
      texturePath_(std::move(texturePath)),
      pixelRect_(pixelRect),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f),
      pivot_(pivot) {
    float w = pixelRect_.width / pixelsPerUnit_, h = pixelRect_.height / pixelsPerUnit_;
    local_ = {-pivot_.x * w, -pivot_.y * h, w, h};
    float tw = textureSize.x > 0 ? textureSize.x : 1, th = textureSize.y > 0 ? textureSize.y : 1;
    // Pixel rects count from the bottom; texture coordinates from the top.
    uv_ = {pixelRect_.x / tw, 1.0f - (pixelRect_.y + pixelRect_.height) / th, pixelRect_.width / tw,
           pixelRect_.height / th};
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::string name, std::shared_ptr<Texture> texture, float ppu,
                                            Vec2 pivot) {
    Vec2 size = texture ? Vec2(static_cast<float>(texture->Width()), static_cast<float>(texture->Height()))
                        : Vec2(1, 1);
    auto s = std::make_shared<Sprite>(std::move(name), "", Rect{0, 0, size.x, size.y}, size, ppu, pivot);
    s->texture_ = std::move(texture);
    s->tried_ = true;
    s->fromCode_ = true;
    return s;
}

const Texture* Sprite::texture() const {
    if (!tried_) {
        tried_ = true;
        if (auto path = Assets::Find(texturePath_)) texture_ = Texture::FromFile(path->string());
        if (!texture_)
            Log::Warning("sprite \"" + name_ + "\": no image " + texturePath_ + "; drawn as nothing");
    }
    return texture_.get();
}

void Sprite::ReleaseTexture() const {
    if (fromCode_) return;
    texture_.reset();
    tried_ = false;
}

}  // namespace eng
