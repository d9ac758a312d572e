#pragma once
// Removes the sprite of its own object as soon as the object is made: art that helps in the editor only.
#include "engine/core/Component.h"

class RemoveSpriteRenderInStart : public eng::Component {
public:
    void Awake() override;
};
