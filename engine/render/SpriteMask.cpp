/*
 * Keeps a mask's bounds in step with its sprite and transform, and passes the sprite's shape to
 * the batch as a stencil mask for a range of sort keys.
 */
#include "engine/render/SpriteMask.h"

#include "engine/core/Transform.h"
#include "engine/render/SpriteBatch.h"

namespace eng {

void SpriteMask::SetSprite(SpriteRef s) {
    // Equality covers the name too, so switching between two missing sprites still records the new
    // name.
    if (s == sprite_) return;
    sprite_ = std::move(s);
    MarkBoundsDirty();
}

// The render system calls this only when the transform or the sprite changed.
void SpriteMask::UpdateBounds() {
    const Sprite* s = sprite_.get();
    hasBounds_ = s != nullptr;
    if (s) bounds_ = BoundsOf(transform().localToWorld(), s->localRect());
}

void SpriteMask::SubmitMask(SpriteBatch& batch, SortKey back, SortKey front) {
    const Sprite* s = sprite_.get();
    if (!s) return;
    const Texture* tex = s->texture();
    // A null texture in StencilMask means the whole rectangle masks, so a sprite without a texture
    // must add no mask at all.
    if (!tex) return;
    StencilMask m;
    m.texture = tex;
    m.uv = s->uv();
    m.transform = transform().localToWorld();
    m.local = s->localRect();
    m.alphaCutoff = alphaCutoff;
    m.back = back;
    m.front = front;
    batch.AddMask(m);
}

}  // namespace eng

// The sprite is registered with its setter, not as a plain field, so that setting it through the
// registry also marks the bounds dirty.
REGISTER_COMPONENT(eng::SpriteMask, PROPERTY("sprite", sprite, SetSprite), FIELD(alphaCutoff),
                   FIELD(isCustomRangeActive), FIELD(frontSortingLayerName), FIELD(frontSortingOrder),
                   FIELD(backSortingLayerName), FIELD(backSortingOrder),
                   PROPERTY("sortingLayerName", sortingLayerName, SetSortingLayerName),
                   PROPERTY("sortingOrder", sortingOrder, SetSortingOrder))
