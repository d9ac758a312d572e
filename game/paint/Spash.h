#pragma once
// One paint splash sprite (or its droplet decoration): its colour is the colour of its own sprite, and it
// switches itself off while it lies more than half a view outside the camera, checked every 0.2 s (the
// check keeps running while it is off, so it comes back on). The camera looks along +z from behind the
// scene (z < 0), as the level template places it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Mat4.h"

class Spash : public eng::Component {
public:
    eng::Color GetColor() const;
    // Its own sprite and the sprites of its direct children (not deeper).
    void SetColor(const eng::Color& color);
    // The visibility check against the camera that renders now; nothing when there is none.
    void MakeVisible();
    // The same check against a view taken once for many splashes: the camera's view-projection and z.
    void MakeVisible(const eng::Mat4& viewProjection, float cameraZ);

    static constexpr float kVisibilityInterval = 0.2f;

    void Start() override;
};
