#pragma once
// A sprite mask: the sprite's shape (texels with alpha above alphaCutoff) limits the renderers marked
// VisibleInsideMask / VisibleOutsideMask. Without a custom range it limits every such renderer of its scope;
// with one, only those whose layer and order lie between back and front (both ends included). Its scope is
// its sorting group when it is in one, otherwise the whole world (where grouped renderers count with their
// group's key).
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteRef.h"

namespace eng {

class SpriteMask : public Renderer {
public:
    SpriteMask() : Renderer(Kind::Mask) { tracksBounds_ = true; }

    const SpriteRef& sprite() const { return sprite_; }
    void SetSprite(SpriteRef s);
    float alphaCutoff = 0.2f;
    bool isCustomRangeActive = false;
    std::string frontSortingLayerName = "Default";
    int frontSortingOrder = 0;
    std::string backSortingLayerName = "Default";
    int backSortingOrder = 0;

    // The custom range as sort keys (layer value, order); meaningful when isCustomRangeActive.
    SortKey backKey() { return {backCache_.Get(backSortingLayerName), backSortingOrder}; }
    SortKey frontKey() { return {frontCache_.Get(frontSortingLayerName), frontSortingOrder}; }

    void UpdateBounds() override;
    // Adds the mask to a camera pass, limiting the renderers with back <= key <= front.
    void SubmitMask(SpriteBatch& batch, SortKey back, SortKey front);

protected:
    void Submit(SpriteBatch&, SortKey) override {}

private:
    SpriteRef sprite_;
    SortingLayers::Cache backCache_, frontCache_;
};

}  // namespace eng
