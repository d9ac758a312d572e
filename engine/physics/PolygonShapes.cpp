#include "engine/physics/PolygonShapes.h"

#include <box2d/box2d.h>

#include "engine/physics/ConvexDecomposition.h"

namespace eng {

bool PolygonShapes::AppendConvex(const std::vector<Vec2>& pts, std::vector<std::unique_ptr<b2Shape>>& out) {
    // Box2D welds points closer than half a slop and asserts on what is left: check first.
    std::vector<b2Vec2> v;
    const float weld = 0.5f * b2_linearSlop;
    for (Vec2 p : pts) {
        bool unique = true;
        for (const b2Vec2& q : v)
            if (b2DistanceSquared({p.x, p.y}, q) < weld * weld) unique = false;
        if (unique) v.push_back({p.x, p.y});
    }
    if (v.size() < 3 || v.size() > b2_maxPolygonVertices) return false;
    float area2 = 0;
    for (size_t i = 0; i < v.size(); ++i) area2 += b2Cross(v[i], v[(i + 1) % v.size()]);
    if (std::fabs(area2) < 1e-5f) return false;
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
