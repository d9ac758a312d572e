/*
 * Computes points and hands them to the line renderer on the same object; without one, both draw
 * methods return at once. The two share that single line, so a later drawing replaces the earlier
 * one. DrawThrowingArc also enables the renderer, while DrawCircle leaves its enabled state as it
 * was.
 */
#include "game/objects/DrawPrimitives.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/LineRenderer.h"

using eng::Vec3;

namespace {
// Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int RoundHalfEven(float v) {
    float f = std::floor(v), diff = v - f;
    int i = static_cast<int>(f);
    if (diff > 0.5f) return i + 1;
    if (diff < 0.5f) return i;
    return i % 2 == 0 ? i : i + 1;
}
}  // namespace

eng::LineRenderer* DrawPrimitives::Line() {
    return gameObject().GetComponent<eng::LineRenderer>();
}

void DrawPrimitives::DrawCircle(Vec3 pos1, float radius) {
    eng::LineRenderer* line = Line();
    if (!line) return;
    line->SetColors({1, 1, 1, 0.5f}, {1, 1, 1, 0.5f});
    line->SetWidth(0.05f, 0.05f);
    const float full = 6.2831855f;
    // Segments grow with the circumference, more coarsely from radius 6 up: radius 1 gives 12
    // segments, radius 6 gives 18.
    int f = static_cast<int>(radius < 6.0f ? radius * full * 2.0f : radius * full * 0.5f);
    if (f + 1 < 1) return;
    // One point more than segments, because the last point closes the circle on the first.
    line->SetPositionCount(f + 1);
    const float step = full / static_cast<float>(f);
    const Vec3 o = transform().position();
    float a = 0;
    for (int k = 0; k <= f; ++k) {
        line->SetPosition(k, Vec3(radius * std::cos(a) + (pos1.x - o.x), (o.y - pos1.y) + 0.1f,
                                  radius * std::sin(a) + (pos1.z - o.z)));
        a += step;
    }
}

void DrawPrimitives::DrawThrowingArc(Vec3 pos1, Vec3 pos2, float coverValue) {
    eng::LineRenderer* line = Line();
    if (!line) return;
    const float d = (pos2 - pos1).Length();
    // At least 5 points even for equal ends, so the division by c - 1 below is never by zero; a
    // distance of 2.5 gives 7 points.
    const int c = RoundHalfEven(d) + 5;
    const float cover = coverValue / 100.0f;
    const Vec3 up(0, 1, 0);
    const Vec3 p0 = pos1 + up * 1.4f;
    // The control point lies over the middle, raised by half the distance, so longer throws arch
    // higher. The curve is drawn towards it but does not reach it.
    const Vec3 c0 = (pos1 + pos2) * 0.5f + up * (d / 2.0f);
    const Vec3 p1 = pos2 + up * 0.1f;
    line->SetPositionCount(c);
    for (int i = 0; i < c; ++i)
        line->SetPosition(
            i, GetQuadraticCoordinates(static_cast<float>(i) / static_cast<float>(c - 1), p0, c0, p1));
    line->SetWidth(0.05f, 0.05f);
    line->SetColors({cover, 1 - cover, 0, 0.5f}, {cover, 1 - cover, 0, 0.5f});
    line->SetEnabled(true);
}

Vec3 DrawPrimitives::GetQuadraticCoordinates(float t, Vec3 p0, Vec3 c0, Vec3 p1) {
    float u = 1 - t;
    return p0 * (u * u) + c0 * (2 * t * u) + p1 * (t * t);
}

REGISTER_COMPONENT(DrawPrimitives)
