#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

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
    const Affine2& xf = transform().localToWorld();
    if (drawMode == SpriteDrawMode::Sliced && sliceBorder > 0) {
        SubmitSliced(batch, st, xf);
        return;
    }
    batch.DrawSprite(st, xf, local_, uv_, color);
}

void SpriteRenderer::SubmitSliced(SpriteBatch& batch, const DrawState& st, const Affine2& xf) {
    const float border = std::min(sliceBorder, 0.5f);
    // The object's scale along its own axes; a border keeps its unscaled world size, so in local units it
    // shrinks by that scale (and never takes more than half a side).
    const float sx = std::hypot(xf.a, xf.b), sy = std::hypot(xf.c, xf.d);
    const float w = local_.width, h = local_.height;
    const float bx = std::min(std::fabs(border * w) / std::max(sx, 1e-6f), std::fabs(w) * 0.5f);
    const float by = std::min(std::fabs(border * h) / std::max(sy, 1e-6f), std::fabs(h) * 0.5f);
    const float sgx = w < 0 ? -1.0f : 1.0f, sgy = h < 0 ? -1.0f : 1.0f;
    const float xs[4] = {local_.x, local_.x + sgx * bx, local_.x + w - sgx * bx, local_.x + w};
    const float ys[4] = {local_.y, local_.y + sgy * by, local_.y + h - sgy * by, local_.y + h};
    // The texture splits at the border on every side, whatever the clamp did to the geometry. uv_ counts v
    // from the top and a quad's bottom edge takes uv.y + uv.height, so the rows run from that end up.
    const float us[4] = {uv_.x, uv_.x + border * uv_.width, uv_.x + (1 - border) * uv_.width,
                         uv_.x + uv_.width};
    const float vs[4] = {uv_.y + uv_.height, uv_.y + (1 - border) * uv_.height, uv_.y + border * uv_.height,
                         uv_.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] == xs[i] || ys[j + 1] == ys[j]) continue;
            batch.DrawSprite(st, xf, Rect{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                             Rect{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]}, color);
        }
}

}  // namespace eng

REGISTER_COMPONENT(eng::SpriteRenderer, PROPERTY("sprite", sprite, SetSprite), FIELD(color),
                   PROPERTY("flipX", flipX, SetFlipX), PROPERTY("flipY", flipY, SetFlipY),
                   PROPERTY("sortingLayerName", sortingLayerName, SetSortingLayerName),
                   PROPERTY("sortingOrder", sortingOrder, SetSortingOrder), FIELD(maskInteraction),
                   FIELD(drawMode), FIELD(sliceBorder))
