/*
 * Turns control points into a sampled polyline and answers distance queries on it. Awake may take
 * the points from a disabled edge collider, and Start copies LocalPolyline into a line renderer
 * that has no positions. Length, PointAt and TangentAt all read the world-space samples through
 * Sampled, which rebuilds its cache only when the transform or the spline's fields have changed.
 * PointAt and TangentAt then use Locate to turn a distance into a segment and a fraction, after
 * checking that there are at least two samples.
 */
#include "game/effects/Spline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/LineRenderer.h"

REGISTER_COMPONENT(Spline, FIELD(points), FIELD(closed), FIELD(smooth))

namespace {

// An open smooth curve through 3 points has 2 spans and so 1 + 2 * 12 = 25 samples.
constexpr int kSamplesPerSpan = 12;

// Catmull-Rom through p1..p2 with neighbours p0 and p3 (uniform, so it passes every point).
eng::Vec2 CatmullRom(eng::Vec2 p0, eng::Vec2 p1, eng::Vec2 p2, eng::Vec2 p3, float t) {
    // At t = 0 only p1 * 2 is left and at t = 1 the terms add up to p2 * 2, so after halving each
    // span starts on p1 and ends on p2.
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

}  // namespace

void Spline::Awake() {
    // A polyline drawn in Tiled arrives as the points of a disabled edge collider: take them over, and
    // drop the collider so the curve never collides.
    if (points.empty())
        if (auto* edge = gameObject().GetComponent<eng::EdgeCollider2D>(); edge && !edge->enabled()) {
            // The points are copied before the collider that owns them is destroyed.
            points = edge->points();
            world().Destroy(edge);
        }
}

void Spline::Start() {
    if (auto* line = gameObject().GetComponent<eng::LineRenderer>(); line && line->positions.empty()) {
        line->useWorldSpace = false;
        std::vector<eng::Vec2> poly = LocalPolyline();
        if (closed && poly.size() > 2) {
            poly.pop_back();  // the ribbon closes the loop itself
            line->loop = true;
        }
        for (eng::Vec2 p : poly) line->positions.push_back(eng::Vec3(p, 0));
    }
}

std::vector<eng::Vec2> Spline::LocalPolyline() const {
    const size_t n = points.size();
    std::vector<eng::Vec2> out;
    if (n == 0) return out;
    if (n == 1 || !smooth) {
        out = points;
        // Two points stay open even when closed is set, since closing them would only retrace the
        // same segment.
        if (closed && n > 2) out.push_back(points.front());
        return out;
    }
    const bool loop = closed && n > 2;
    // A loop has one more span, from the last point back to the first: 4 points give 4 spans
    // closed and 3 open.
    const size_t spans = loop ? n : n - 1;
    auto at = [&](long i) -> eng::Vec2 {
        const long count = static_cast<long>(n);
        // The remainder of a negative number is negative in C++, hence the added count: i = -1
        // with 4 points gives 3, the last point.
        if (loop) return points[static_cast<size_t>(((i % count) + count) % count)];
        // Open ends: mirror the neighbour so the curve leaves the end point along its first segment.
        if (i < 0) return points[0] * 2.0f - points[1];
        // The far end is mirrored in the same way; points[n - 2] exists because a single point has
        // returned above.
        if (i >= count) return points[n - 1] * 2.0f - points[n - 2];
        return points[static_cast<size_t>(i)];
    };
    out.push_back(points[0]);
    for (size_t s = 0; s < spans; ++s) {
        const long i = static_cast<long>(s);
        // Starts at 1 because the span's first point is already in the list, as the end of the
        // span before or as points[0].
        for (int k = 1; k <= kSamplesPerSpan; ++k)
            out.push_back(
                CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), static_cast<float>(k) / kSamplesPerSpan));
    }
    return out;
}

const Spline::Cache& Spline::Sampled() const {
    const uint64_t v = transform().version();
    // The fields are public and can change without notice, so they are compared by value along
    // with the transform's version.
    if (v == cachedVersion_ && points == cachedPoints_ && closed == cachedClosed_ && smooth == cachedSmooth_)
        return cache_;
    cachedVersion_ = v;
    cachedPoints_ = points;
    cachedClosed_ = closed;
    cachedSmooth_ = smooth;
    cache_.world.clear();
    cache_.along.clear();
    const eng::Affine2& m = transform().localToWorld();
    float total = 0;
    for (eng::Vec2 p : LocalPolyline()) {
        const eng::Vec2 w = m.Apply(p);
        // Measured between transformed points, so the object's scale counts in the length. The
        // first sample stays at 0.
        if (!cache_.world.empty()) total += eng::Vec2::Distance(cache_.world.back(), w);
        cache_.world.push_back(w);
        cache_.along.push_back(total);
    }
    return cache_;
}

float Spline::Length() const {
    const Cache& c = Sampled();
    return c.along.empty() ? 0.0f : c.along.back();
}

// Needs at least two samples. Its own call to Sampled finds nothing changed, so the cache
// reference its caller holds stays good.
void Spline::Locate(float distance, size_t& segment, float& t) const {
    const Cache& c = Sampled();
    const float total = c.along.back();
    float d = distance;
    // NaN and infinity are taken as the start of the curve.
    if (!std::isfinite(d)) d = 0;
    // On a closed curve of length 10, distance 12 becomes 2. A zero length is kept away from
    // Repeat and goes to the clamp.
    if (closed && total > 0)
        d = eng::Repeat(d, total);
    else
        d = std::clamp(d, 0.0f, total);
    // First sample at or past d; the segment ends there.
    auto it = std::lower_bound(c.along.begin() + 1, c.along.end(), d);
    if (it == c.along.end()) --it;
    segment = static_cast<size_t>(it - c.along.begin()) - 1;
    const float len = c.along[segment + 1] - c.along[segment];
    // A segment without length gives t = 1, which avoids dividing by zero.
    t = len > 0 ? std::clamp((d - c.along[segment]) / len, 0.0f, 1.0f) : 1.0f;
}

eng::Vec2 Spline::PointAt(float distance) const {
    const Cache& c = Sampled();
    if (c.world.empty()) return eng::Vec2(transform().position().x, transform().position().y);
    // A lone sample has no segment for Locate to find.
    if (c.world.size() == 1) return c.world.front();
    size_t s = 0;
    float t = 0;
    Locate(distance, s, t);
    return eng::Vec2::Lerp(c.world[s], c.world[s + 1], t);
}

eng::Vec2 Spline::TangentAt(float distance) const {
    const Cache& c = Sampled();
    if (c.world.size() < 2 || c.along.back() <= 0) return {1, 0};
    size_t s = 0;
    float t = 0;
    Locate(distance, s, t);
    // A zero-length segment (repeated point) takes the direction of the next one with length.
    for (size_t i = s; i + 1 < c.world.size(); ++i)
        if (c.along[i + 1] > c.along[i]) return (c.world[i + 1] - c.world[i]).Normalized();
    // Nothing from s onward has length, so the nearest earlier segment that does gives the
    // direction.
    for (size_t i = s; i > 0; --i)
        if (c.along[i] > c.along[i - 1]) return (c.world[i] - c.world[i - 1]).Normalized();
    return {1, 0};
}
