#pragma once
// A curve through points in the object's space, open or closed, as straight segments or smoothed through
// every point (Catmull-Rom). Effects ask for its length and the point and direction at a distance along it,
// in world units, so the object may be moved, turned or scaled.
//
// Drawn in Tiled as a polyline: the map gives the template's (disabled) EdgeCollider2D the points, and the
// spline takes them over when its own list is empty. A LineRenderer on the object without positions is
// filled with the curve so it can be seen.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Spline : public eng::Component {
public:
    std::vector<eng::Vec2> points;  // in the object's space
    bool closed = false;
    bool smooth = true;

    void Awake() override;
    void Start() override;

    // Whether the curve has a length to run along (at least two points).
    bool IsUsable() const { return points.size() >= 2; }
    float Length() const;
    // The world point at `distance` from the start, clamped to the curve (wrapping when closed).
    eng::Vec2 PointAt(float distance) const;
    // The unit direction of travel there; (1, 0) on a curve without length.
    eng::Vec2 TangentAt(float distance) const;

    // The curve as a polyline in the object's space, its first point repeated at the end when closed.
    std::vector<eng::Vec2> LocalPolyline() const;

private:
    struct Cache {
        std::vector<eng::Vec2> world;  // sampled polyline
        std::vector<float> along;      // distance from the start to each sample
    };
    const Cache& Sampled() const;
    // Index of the segment holding `distance` and the fraction along it.
    void Locate(float distance, size_t& segment, float& t) const;

    mutable Cache cache_;
    mutable uint64_t cachedVersion_ = ~uint64_t{0};
    mutable std::vector<eng::Vec2> cachedPoints_;
    mutable bool cachedClosed_ = false, cachedSmooth_ = false;
};
