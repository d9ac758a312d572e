#pragma once
// Marks a block as paintable: tints it in the theme's background colour, masks the paint to its own shape
// and sets its drawing order by its type (static blocks keep splashes in place, dynamic ones carry them).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "game/paint/SplashSurface.h"
#include "game/paint/TypeBlockSplashed.h"

class BlockSplashed : public eng::Component, public SplashSurface {
public:
    TypeBlockSplashed type = TypeBlockSplashed::STATIC;
    eng::Ref<eng::SpriteRenderer> spriteRender;  // the block's sprite renderer, found at start

    static constexpr float kAlpha = 0.85f;
    static constexpr float kMaskAlphaCutoff = 0.1f;

    TypeBlockSplashed SurfaceType() const override { return type; }
    eng::Object& SurfaceObject() override { return gameObject(); }

    void Awake() override;
    void Start() override;
};
