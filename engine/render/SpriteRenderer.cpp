#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/SpriteBatch.h"

namespace eng {

void SpriteRenderer::SetSprite(SpriteRef s) {
    if (s == sprite_) return;
    sprite_ = std::move(s);
    MarkBoundsDirty();
}

void SpriteRenderer::SetFlipX(bool flip) {
    if (flip == flipX_) return;
    flipX_ = flip;
    MarkBoundsDirty();
}

void SpriteRenderer::SetFlipY(bool flip) {
    if (flip == flipY_) return;
    flipY_ = flip;
    MarkBoundsDirty();
}

// The render system calls this only when the transform or one of the fields above changed.
void SpriteRenderer::UpdateBounds() {
    const Sprite* s = sprite_.get();
    hasBounds_ = s != nullptr;
    if (!s) return;
    // Mirroring reflects the sprite about its pivot: the rectangle flips about the origin, the image with it.
    local_ = s->localRect();
    uv_ = s->uv();
    if (flipX_) {
        local_.x = -(local_.x + local_.width);
        uv_.x += uv_.width;
        uv_.width = -uv_.width;
    }
    if (flipY_) {
        local_.y = -(local_.y + local_.height);
        uv_.y += uv_.height;
        uv_.height = -uv_.height;
    }
    bounds_ = BoundsOf(transform().localToWorld(), local_);
}

void SpriteRenderer::Submit(SpriteBatch& batch, SortKey key) {
    const Sprite* s = sprite_.get();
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

REGISTER_COMPONENT(eng::SpriteRenderer, PROPERTY("sprite", sprite, SetSprite), FIELD(color),
                   PROPERTY("flipX", flipX, SetFlipX), PROPERTY("flipY", flipY, SetFlipY),
                   PROPERTY("sortingLayerName", sortingLayerName, SetSortingLayerName),
                   PROPERTY("sortingOrder", sortingOrder, SetSortingOrder), FIELD(maskInteraction),
                   FIELD(drawMode))
