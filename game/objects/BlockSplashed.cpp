#include "game/objects/BlockSplashed.h"

#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Require.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "game/paint/ColorThemesManager.h"

REGISTER_COMPONENT(BlockSplashed, FIELD(type))

void BlockSplashed::Awake() {
    // Paint droplets collide with paintable blocks only.
    for (eng::Collider2D* c : gameObject().GetComponents<eng::Collider2D>()) c->SetLayer(kPaintLayer);
}

void BlockSplashed::Start() {
    eng::Object& o = gameObject();
    // The blob's wall pull looks for "Block"; a block tagged otherwise on purpose keeps its tag.
    if (o.CompareTag("Untagged")) o.SetTag("Block");
    const eng::Vec3 p = transform().position();
    transform().SetPosition(eng::Vec3(p.x, p.y, 0));

    auto* sprite = eng::Require(*this, o.GetComponent<eng::SpriteRenderer>(), "SpriteRenderer");
    if (!sprite) return;
    spriteRender = sprite->ref<eng::SpriteRenderer>();
    sprite->color = ColorThemesManager::SessionColorsInForce().bg.WithAlpha(kAlpha);

    // The paint on the block shows only inside the block's own shape.
    auto* mask = o.AddComponent<eng::SpriteMask>();
    mask->SetSprite(sprite->sprite());
    mask->alphaCutoff = kMaskAlphaCutoff;
    if (type == TypeBlockSplashed::DYNAMIC) {
        auto* group = o.AddComponent<eng::SortingGroup>();
        group->SetSortingLayerName("objects dynamic");
        group->SetSortingOrder(0);
    } else {
        mask->isCustomRangeActive = true;
        mask->backSortingLayerName = "splash static";
        mask->backSortingOrder = 0;
        mask->frontSortingLayerName = "splash static";
        mask->frontSortingOrder = 10;
    }
}
