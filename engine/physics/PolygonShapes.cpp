#include "engine/physics/PolygonShapes.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/physics/ConvexDecomposition.h"

namespace eng {

bool PolygonShapes::AppendConvex(const std::vector<Vec2>& pts, std::vector<std::unique_ptr<b2Shape>>& out) {
    // Box2D welds points closer than half a slop and asserts on what is left: check first. Its float sums
    // also overflow (and then assert) far out: points beyond kMaxCoordinate, or not finite, are refused.
    constexpr float kMaxCoordinate = 1e6f;
    std::vector<b2Vec2> v;
    const float weld = 0.5f * b2_linearSlop;
    for (Vec2 p : pts) {
        if (!(std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate)) return false;
        bool unique = true;
        for (const b2Vec2& q : v)
            if (b2DistanceSquared({p.x, p.y}, q) < weld * weld) unique = false;
        if (unique) v.push_back({p.x, p.y});
    }
    if (v.size() < 3 || v.size() > b2_maxPolygonVertices) return false;
    // Relative to the first point and in double, as far from the origin the absolute cross products cancel.
    double area2 = 0;
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        double ax = double(v[i].x) - v[0].x, ay = double(v[i].y) - v[0].y;
        double bx = double(v[i + 1].x) - v[0].x, by = double(v[i + 1].y) - v[0].y;
        area2 += ax * by - ay * bx;
    }
    if (std::fabs(area2) < 1e-5) return false;
    auto s = std::make_unique<b2PolygonShape>();
    s->Set(v.data(), static_cast<int32>(v.size()));
    out.push_back(std::move(s));
    return true;
}

void PolygonShapes::Append(const std::vector<Vec2>& outline, Vec2 offset, const Affine2& toBody,
                           std::vector<std::unique_ptr<b2Shape>>& out) {
    // Split in body space so that scale (and a mirror) is already applied.
    std::vector<Vec2> pts;
    pts.reserve(outline.size());
    for (Vec2 p : outline) pts.push_back(toBody.Apply(p + offset));
    for (auto& piece : ConvexDecomposition::Split(pts, b2_maxPolygonVertices)) AppendConvex(piece, out);
}

}  // namespace eng
