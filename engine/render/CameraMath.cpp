/*
 * Converts points by going through the viewport: world to clip space by the view-projection, clip
 * -1..1 to viewport 0..1, then viewport to pixels by the pixel rect, and the same steps backwards.
 * Each call rebuilds its matrices from the fields, so these may change between calls.
 */
#include "engine/render/CameraMath.h"

namespace eng {

Rect CameraMath::PixelRect() const {
    return {viewport.x * screenWidth, viewport.y * screenHeight, viewport.width * screenWidth,
            viewport.height * screenHeight};
}

float CameraMath::Aspect() const {
    Rect r = PixelRect();
    // An empty rect falls back to 1, which avoids a division by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 CameraMath::OrthoProjection() const {
    // Size 5 on a 540 x 960 rect has aspect 0.5625, so w is 2.8125.
    float h = orthographicSize, w = h * Aspect();
    return Mat4::Ortho(-w, w, -h, h, -1000, 1000);
}

Mat4 CameraMath::Projection() const {
    return projectionOverride ? *projectionOverride : OrthoProjection();
}

Mat4 CameraMath::View() const {
    // The inverse of the camera's own placement: the move is undone first, then the turn.
    return Mat4::RotateZ(-rotation) * Mat4::Translate(-position.x, -position.y);
}

Vec2 CameraMath::WorldToViewport(Vec2 world) const {
    Vec3 ndc = ViewProjection().TransformPoint({world, 0});
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f};
}

Vec2 CameraMath::ViewportToWorld(Vec2 vp) const {
    Vec3 ndc{vp.x * 2 - 1, vp.y * 2 - 1, 0};
    return ViewProjection().Inverse().TransformPoint(ndc).xy();
}

Vec2 CameraMath::WorldToScreen(Vec2 world) const {
    Vec2 v = WorldToViewport(world);
    Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height};
}

Vec2 CameraMath::ScreenToWorld(Vec2 screen) const {
    Rect r = PixelRect();
    Vec2 v{r.width > 0 ? (screen.x - r.x) / r.width : 0, r.height > 0 ? (screen.y - r.y) / r.height : 0};
    return ViewportToWorld(v);
}

Rect CameraMath::WorldBounds() const {
    Vec2 a = ViewportToWorld({0, 0}), b = ViewportToWorld({1, 1});
    Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace eng
