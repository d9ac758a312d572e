#include "engine/render/SpriteMask.h"

#include "engine/core/Transform.h"
#include "engine/render/SpriteBatch.h"

namespace eng {

void SpriteMask::UpdateBounds() {
    const Sprite* s = sprite.get();
    uint64_t v = transform().version();
    if (v == version_ && s == cachedSprite_) return;
    version_ = v;
    cachedSprite_ = s;
    hasBounds_ = s != nullptr;
    if (s) bounds_ = BoundsOf(transform().localToWorld(), s->localRect());
}

void SpriteMask::SubmitMask(SpriteBatch& batch, SortKey back, SortKey front) {
    const Sprite* s = sprite.get();
    if (!s) return;
    const Texture* tex = s->texture();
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

REGISTER_COMPONENT(eng::SpriteMask, FIELD(sprite), FIELD(alphaCutoff), FIELD(isCustomRangeActive),
                   FIELD(frontSortingLayerName), FIELD(frontSortingOrder), FIELD(backSortingLayerName),
                   FIELD(backSortingOrder), FIELD(sortingLayerName), FIELD(sortingOrder))
