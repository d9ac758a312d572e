/*
 * Turns a camera on an object into plain numbers and answers conversions with them. Math() takes a
 * fresh snapshot of transform, viewport, screen size and projection override at each call, and the
 * matrix, the point conversions and the pixel sizes go through it, so nothing is cached that could
 * go stale. Enabling registers the camera with the world's RenderSystem, and system_ is the link
 * back that disabling and destruction use to unregister it.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace eng {

Camera::~Camera() {
    // A camera can be destroyed while still registered; leaving then keeps the system from holding
    // a dangling pointer.
    if (system_) system_->UnregisterCamera(*this);
}

void Camera::OnEnable() {
    world().EnsureSystem<RenderSystem>()->RegisterCamera(*this);
}

void Camera::OnDisable() {
    if (system_) system_->UnregisterCamera(*this);
}

Camera* Camera::main() {
    World* w = World::current();
    RenderSystem* rs = w ? w->GetSystem<RenderSystem>() : nullptr;
    return rs ? rs->MainCamera() : nullptr;
}

CameraMath Camera::Math() const {
    CameraMath m;
    m.orthographicSize = orthographicSize;
    Vec3 p = transform().position();
    m.position = p.xy();
    m.rotation = transform().rotation();
    m.viewport = rect;
    // A camera without a system_ link still converts points: it asks the world's system, and
    // without one assumes the default screen.
    RenderSystem* rs = system_ ? system_ : world().GetSystem<RenderSystem>();
    PixelSize s = rs ? rs->ScreenSize() : RenderSystem::kDefaultScreen;
    m.screenWidth = static_cast<float>(s.width);
    m.screenHeight = static_cast<float>(s.height);
    m.projectionOverride = override_;
    return m;
}

Mat4 Camera::projectionMatrix() const {
    return Math().Projection();
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    Vec2 w = Math().ScreenToWorld(s.xy());
    // With the camera at z -10, a screen z of 10 gives world z 0; WorldToScreenPoint turns that
    // back into 10.
    return {w, transform().position().z + s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
    Vec2 s = Math().WorldToScreen(w.xy());
    return {s, w.z - transform().position().z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
    Vec2 v = Math().WorldToViewport(w.xy());
    return {v, w.z - transform().position().z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    Vec2 w = Math().ViewportToWorld(v.xy());
    return {w, transform().position().z + v.z};
}

int Camera::pixelWidth() const {
    // Rounds rather than truncates, so 179.82 pixels count as 180.
    return static_cast<int>(std::lround(Math().PixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(Math().PixelRect().height));
}

Rect Camera::WorldBounds() const {
    return VisibleWorldBox(Math().ViewProjection());
}

Rect VisibleWorldBox(const Mat4& vp) {
    // World z is 0 for everything drawn: clip = A * (x, y) + t.
    float a = vp.at(0, 0), b = vp.at(0, 1), c = vp.at(1, 0), d = vp.at(1, 1);
    float tx = vp.at(0, 3), ty = vp.at(1, 3);
    float det = a * d - b * c;
    float scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
    // The determinant grows with the square of the entries, so the limit does too. The negated
    // comparison also sends NaN and an all-zero matrix down this branch.
    if (!(std::fabs(det) > 1e-12f * scale * scale) || !std::isfinite(det)) {
        // A quarter of the float range keeps the width, and x + width, finite.
        float big = std::numeric_limits<float>::max() / 4;
        return {-big, -big, 2 * big, 2 * big};
    }
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    // All four clip corners are needed: for a square view turned 45 degrees, two opposite ones
    // would span a box of no width.
    for (float nx : {-1.0f, 1.0f})
        for (float ny : {-1.0f, 1.0f}) {
            // clip = A * w + t, so t comes off before the inverse of A is applied.
            float x = nx - tx, y = ny - ty;
            Vec2 w{ia * x + ib * y, ic * x + id * y};
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
        }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace eng

REGISTER_COMPONENT(eng::Camera, FIELD(orthographicSize), FIELD(backgroundColor), FIELD(clearFlags),
                   FIELD(depth), FIELD(rect))
