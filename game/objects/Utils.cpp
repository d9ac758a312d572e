/*
 * Stateless helpers for screen and touch input, angles, curve points and walks over the transform
 * tree. The screen conversions go through the current main camera and return zero, or false for
 * visibility, when there is none. The tree walks accept a null node and then do nothing or return
 * null.
 */
#include "game/objects/Utils.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

using eng::Vec2;
using eng::Vec3;

bool Utils::IsV2Infinity(Vec2 v) {
    // The distance is taken over both components together, so one component matching the constant
    // is not enough.
    double dx = static_cast<double>(v.x) - FLOAT_INFINITY, dy = static_cast<double>(v.y) - FLOAT_INFINITY;
    return std::sqrt(dx * dx + dy * dy) <= 0.1;
}

Vec2 Utils::PixelToUnit(Vec2 v) {
    eng::Camera* cam = eng::Camera::main();
    return cam ? cam->ScreenToWorldPoint(Vec3(v.x, v.y, 0)).xy() : Vec2{};
}

Vec2 Utils::GetSizeScreen() {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return {};
    // The result is the world position of the pixel (width, height), so it shifts when the camera
    // moves.
    Vec2 px = GetSizeScreenInPixel();
    // An orthographic view: the depth of the point does not move it.
    return cam->ScreenToWorldPoint(Vec3(px.x, px.y, 0)).xy();
}

Vec2 Utils::GetSizeScreenInPixel() {
    eng::World* w = eng::World::current();
    // The render system's size comes first; the input size serves when there is no world or no
    // such system.
    if (auto* rs = w ? w->GetSystem<eng::RenderSystem>() : nullptr) {
        eng::PixelSize s = rs->ScreenSize();
        return {static_cast<float>(s.width), static_cast<float>(s.height)};
    }
    return {static_cast<float>(eng::Input::screenWidth()), static_cast<float>(eng::Input::screenHeight())};
}

bool Utils::IsPointVisible(Vec3 p) {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return false;
    Vec3 v = cam->WorldToViewportPoint(p);
    // Points on the border count as visible, and the depth v.z is not tested.
    return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

// Both ends stay as they are: 540 gives 180 and -540 gives -180.
float Utils::NormAngle_p180_m180(float deg) {
    while (deg > 180.0f) deg -= 360.0f;
    while (deg < -180.0f) deg += 360.0f;
    return deg;
}

// Shifts deg by whole turns until it is within 180 of norm_angle, so the difference is the short
// way round: 350 against 10 becomes -10.
void Utils::NormAngleForNormAngle(float& deg, float norm_angle) {
    float d = deg;
    if (d > norm_angle + 180.0f)
        while (d > norm_angle + 180.0f) d -= 360.0f;
    if (d < norm_angle - 180.0f)
        while (d < norm_angle - 180.0f) d += 360.0f;
    if (d != deg) deg = d;
}

void Utils::CalcCirclePoints(Vec2 center, float r, int n_pounts, std::vector<Vec2>& output) {
    output.clear();
    if (n_pounts < 1) return;
    // Single precision on purpose: the accumulated angle decides whether the closing point is included.
    const float full = 6.2831855f;
    const float step = full / static_cast<float>(n_pounts);
    // The rounding of the summed steps can add or drop the closing point, so callers should use
    // output.size() rather than n_pounts or n_pounts + 1.
    for (float angle = 0.0f; angle <= full; angle = angle + step) {
        float a = angle;
        output.push_back(center + Vec2(r * std::cos(a), r * std::sin(a)));
    }
}

eng::Transform* Utils::FindRoot(eng::Transform* node) {
    if (!node) return nullptr;
    while (node->parent()) node = node->parent();
    return node;
}

void Utils::DoForAllParents(eng::Transform* node, const std::function<void(eng::Transform&)>& action) {
    // Starts with the node itself, then goes up to the root. The parent is read after the action,
    // so reparenting a node changes the path.
    for (; node; node = node->parent()) action(*node);
}

void Utils::DoForAllChildren(eng::Transform* node, const std::function<void(eng::Transform&)>& action,
                             bool includeRoot) {
    if (!node) return;
    if (includeRoot) action(*node);
    // A copy: the action may reparent or add children.
    std::vector<eng::Transform*> children = node->children();
    for (eng::Transform* c : children) {
        // With includeRoot the recursive call acts on c itself, so acting here too would visit it
        // twice. Either way a parent comes before its children.
        if (!includeRoot) action(*c);
        DoForAllChildren(c, action, includeRoot);
    }
}

Vec2 Utils::TouchPosition() {
    // A touch wins over the mouse. With neither the result is zero, which is also a valid
    // position, so ask IsTouch first.
    if (eng::Input::touchCount() > 0) return eng::Input::GetTouch(0).position;
    if (eng::Input::GetMouseButton(0)) return eng::Input::mousePosition();
    return {};
}

bool Utils::IsTouch() {
    return eng::Input::GetMouseButton(0) || eng::Input::touchCount() > 0;
}

namespace {
// Halves go to the even neighbour.
int RoundHalfEven(float v) {
    float f = std::floor(v);
    float diff = v - f;
    if (diff > 0.5f) return static_cast<int>(f) + 1;
    if (diff < 0.5f) return static_cast<int>(f);
    int i = static_cast<int>(f);
    return (i % 2 == 0) ? i : i + 1;
}
}  // namespace

std::vector<Vec3> Utils::MakeSmoothCurve(const std::vector<Vec3>& points, float smoothness) {
    std::vector<Vec3> out;
    if (points.empty()) return out;
    if (smoothness < 1.0f) smoothness = 1.0f;
    // Samples per input point: 4 points at smoothness 2.5 give 4 * 2 = 8 samples. Smoothness is at
    // least 1 here, so n is never below the number of points.
    const int n = static_cast<int>(points.size()) * RoundHalfEven(smoothness);
    out.reserve(static_cast<size_t>(n));
    std::vector<Vec3> w;
    for (int i = 0; i < n; ++i) {
        // A single sample would otherwise divide 0 by 0.
        float t = n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1);
        // The blending below overwrites w, so every sample starts from a fresh copy of the points.
        w = points;
        // De Casteljau's scheme: neighbours are blended by t until one point is left, which lies
        // on the Bezier curve. The curve starts at the first point and ends at the last; those
        // between only pull it. A single point skips the loop.
        for (size_t j = points.size() - 1; j >= 1; --j)
            for (size_t k = 0; k < j; ++k) w[k] = w[k] * (1.0f - t) + w[k + 1] * t;
        out.push_back(w[0]);
    }
    return out;
}
