#include "game/objects/BlockSplashed.h"

#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "game/objects/ComponentFields.h"
#include "game/session/SessionLinks.h"

REGISTER_COMPONENT(BlockSplashed, FIELD(type))

void BlockSplashed::Start() {
    eng::Object& o = gameObject();
    // The blob's wall pull looks for "Block"; a block tagged otherwise on purpose keeps its tag.
    if (o.CompareTag("Untagged")) o.SetTag("Block");
    const eng::Vec3 p = transform().position();
    transform().SetPosition(eng::Vec3(p.x, p.y, 0));

    eng::Component* sprite = ComponentFields::Find(o, "SpriteRenderer");
    if (!sprite) return;
    spriteRender = sprite->ref<eng::Component>();
    const eng::Color bg = SessionLinks::Get().Colors().bg;
    ComponentFields::Set(*sprite, "color", ComponentFields::ToJson(bg.WithAlpha(kAlpha)));

    eng::Component* mask = ComponentFields::Add(o, "SpriteMask");
    if (mask) {
        if (auto s = ComponentFields::Get(*sprite, "sprite")) ComponentFields::Set(*mask, "sprite", *s);
        ComponentFields::Set(*mask, "alphaCutoff", kMaskAlphaCutoff);
    }
    if (type == TypeBlockSplashed::DYNAMIC) {
        if (eng::Component* group = ComponentFields::Add(o, "SortingGroup")) {
            ComponentFields::Set(*group, "sortingLayerName", "objects dynamic");
            ComponentFields::Set(*group, "sortingOrder", 0);
        }
    } else if (mask) {
        ComponentFields::Set(*mask, "isCustomRangeActive", true);
        ComponentFields::Set(*mask, "backSortingLayerName", "splash static");
        ComponentFields::Set(*mask, "backSortingOrder", 0);
        ComponentFields::Set(*mask, "frontSortingLayerName", "splash static");
        ComponentFields::Set(*mask, "frontSortingOrder", 10);
    }
}
