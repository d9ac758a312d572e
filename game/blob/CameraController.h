#pragma once
// On the level's camera: glides after the blob every frame and eases the zoom towards a target that the
// paint around the blob sets every 0.3 s (paint spread wide horizontally: a wider view). A world flip's
// vertical scale is laid over the live projection every frame, so the zoom goes on working under it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

class Bubl;

class CameraController : public eng::Component {
public:
    eng::Ref<eng::Camera> camera;
    float orthographicSizeEthalon = 0;
    float nextZoomRatio = 1;
    float currentZoomRatio = 1;
    eng::Vec2 nextCameraPos;
    // The blob followed; taken again from the live blobs only when it is gone or put away.
    eng::Ref<Bubl> target;
    // The vertical scale a world flip shows: 1 upright, -1 upside down, between while it turns.
    float viewScaleY = 1;

    // The active blob's object, or null.
    eng::Object* GetTarget();
    eng::Vec2 GetPosTarget();
    void smoothMove();
    void SmoothZoom();
    void setPosition(eng::Vec2 pos);
    eng::Routine CalcNextZoom();
    // The camera's own projection (from its size now) scaled vertically by scaleY; 1 drops the override.
    static void ApplyViewScale(eng::Camera& camera, float scaleY);

    // The zoom target for splash nodes around the blob at `a`; `keep` when none lies in the window.
    static float ZoomFor(eng::Vec2 a, const std::vector<eng::Vec2>& splashNodes, float keep);

    void Start() override;
    void LateUpdate() override;
};
