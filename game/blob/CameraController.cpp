/*
 * Moves the camera and its size by a share of the remaining gap each frame, so both slow down as
 * they arrive. LateUpdate does the following and easing, while the routine begun in Start only
 * sets nextZoomRatio, the field through which the two work together. Start also records the
 * camera's initial size, the base that the zoom ratio multiplies. Without a target, position and
 * zoom hold still, but the view scale is still applied.
 */
#include "game/blob/CameraController.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "game/blob/Bubl.h"
#include "game/paint/SplashDirector.h"

REGISTER_COMPONENT(CameraController)

void CameraController::Start() {
    nextZoomRatio = currentZoomRatio = 1;
    if (auto* c = gameObject().GetComponent<eng::Camera>()) {
        camera = c->ref<eng::Camera>();
        orthographicSizeEthalon = c->orthographicSize;
    }
    StartRoutine(CalcNextZoom());
}

eng::Object* CameraController::GetTarget() {
    Bubl* b = target.get();
    if (!b || !b->isActiveAndEnabled()) {
        b = Bubl::Active();
        target = b ? b->ref<Bubl>() : eng::Ref<Bubl>();
    }
    return b ? &b->gameObject() : nullptr;
}

eng::Vec2 CameraController::GetPosTarget() {
    eng::Object* t = GetTarget();
    return t ? t->transform().position().xy() : transform().position().xy();
}

void CameraController::LateUpdate() {
    if (GetTarget()) {
        nextCameraPos = GetPosTarget();
        smoothMove();
        SmoothZoom();
    }
    // Also while the blob is away: a flip turns the view whether or not there is a blob to follow.
    if (eng::Camera* c = camera.get()) ApplyViewScale(*c, viewScaleY);
}

void CameraController::ApplyViewScale(eng::Camera& cam, float scaleY) {
    if (scaleY == 1) {
        cam.ResetProjectionOverride();
        return;
    }
    cam.SetProjectionOverride(cam.Math().OrthoProjection() * eng::Mat4::Scale(1, scaleY, 1));
}

void CameraController::smoothMove() {
    const eng::Vec2 c = transform().position().xy();
    const eng::Vec2 d = nextCameraPos - c;
    // With a gap of 5 and a frame of 0.02 s the step is 5 * 0.02 * 4 = 0.4.
    float step = d.Length() * world().time().deltaTime * 4.0f;
    // A frame longer than 0.25 s would carry the camera past the target, so the step is cut to the
    // gap.
    if (d.Length() < step) step = d.Length();
    setPosition(c + d.Normalized() * step);
}

void CameraController::SmoothZoom() {
    // denorm_min is the smallest positive float, so this returns only when the two ratios are
    // equal.
    if (std::fabs(currentZoomRatio - nextZoomRatio) < std::numeric_limits<float>::denorm_min()) return;
    const float delta = nextZoomRatio - currentZoomRatio;
    // The share is deltaTime alone, a quarter of the rate used for the position, so zoom trails
    // behind movement.
    float step = delta * world().time().deltaTime;
    if (std::fabs(step) > std::fabs(delta)) step = delta;
    currentZoomRatio += step;
    if (eng::Camera* c = camera.get()) c->orthographicSize = currentZoomRatio * orthographicSizeEthalon;
}

void CameraController::setPosition(eng::Vec2 pos) {
    // Only x and y follow the blob; the camera keeps its own depth.
    transform().SetPosition(eng::Vec3(pos, transform().position().z));
}

float CameraController::ZoomFor(eng::Vec2 a, const std::vector<eng::Vec2>& splashNodes, float keep) {
    std::optional<eng::Vec2> left, right;
    for (eng::Vec2 q : splashNodes) {
        if (std::fabs(q.x - a.x) > 5.0f || std::fabs(q.y - a.y) > 1.5f) continue;
        // Both ends are set together by the first node in the window, so a lone node counts as
        // leftmost and rightmost.
        if (!left || !right) {
            left = right = q;
        } else {
            if (left->x > q.x) left = q;
            if (right->x < q.x) right = q;
        }
    }
    if (!left || !right) return keep;
    // The farther end decides: nodes 1 to the left and 3 to the right give k = 3 / 5 = 0.6 and a
    // ratio of 0.65 + 0.25 * 0.6 = 0.8. The result stays between 0.65 and 0.9.
    const float k =
        std::clamp(std::max(std::fabs(a.x - left->x), std::fabs(a.x - right->x)) / 5.0f, 0.0f, 1.0f);
    return 0.65f + 0.25f * k;
}

eng::Routine CameraController::CalcNextZoom() {
    for (;;) {
        // Director and target are looked up again on each round, so the loop outlasts the absence
        // of either and leaves the last ratio in place meanwhile.
        if (SplashDirector* splashes = SplashDirector::Current()) {
            if (eng::Object* target = GetTarget()) {
                const std::vector<eng::Vec2> nodes = splashes->SplashNodePositions();
                if (!nodes.empty())
                    nextZoomRatio = ZoomFor(target->transform().position().xy(), nodes, nextZoomRatio);
            }
        }
        co_await eng::wait(0.3f);
    }
}
