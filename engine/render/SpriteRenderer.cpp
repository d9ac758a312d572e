#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/SpriteBatch.h"

namespace eng {

void SpriteRenderer::UpdateBounds() {
    const Sprite* s = sprite.get();
    uint64_t v = transform().version();
    if (v == version_ && s == cachedSprite_ && flipX == cachedFlipX_ && flipY == cachedFlipY_) return;
    version_ = v;
    cachedSprite_ = s;
    cachedFlipX_ = flipX;
    cachedFlipY_ = flipY;
    hasBounds_ = s != nullptr;
    if (!s) return;
    // Mirroring reflects the sprite about its pivot: the rectangle flips about the origin, the image with it.
    local_ = s->localRect();
    uv_ = s->uv();
    if (flipX) {
        local_.x = -(local_.x + local_.width);
        uv_.x += uv_.width;
        uv_.width = -uv_.width;
    }
    if (flipY) {
        local_.y = -(local_.y + local_.height);
        uv_.y += uv_.height;
        uv_.height = -uv_.height;
    }
    bounds_ = BoundsOf(transform().localToWorld(), local_);
}

void SpriteRenderer::Submit(SpriteBatch& batch, SortKey key) {
    const Sprite* s = sprite.get();
    if (!s) return;
    const Texture* tex = s->texture();
    if (!tex) return;
    DrawState st;
    st.texture = tex;
    st.mask = maskInteraction;
    st.sort = key;
    batch.DrawSprite(st, transform().localToWorld(), local_, uv_, color);
}

}  // namespace eng

REGISTER_COMPONENT(eng::SpriteRenderer, FIELD(sprite), FIELD(color), FIELD(flipX), FIELD(flipY),
                   FIELD(sortingLayerName), FIELD(sortingOrder), FIELD(maskInteraction), FIELD(drawMode))
