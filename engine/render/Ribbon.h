#pragma once
// Builds a flat ribbon (lines, trails) along a polyline: per point a width and a colour, mitred joins
// (limited so sharp turns do not spike), an optional closing segment. Buffers are reused between builds.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace eng {

class Ribbon {
public:
    struct Point {
        Vec2 position;
        float width;
        Color color;
    };
    // Replaces the mesh; points closer than a hair to the previous one are skipped.
    void Build(const std::vector<Point>& points, bool loop);
    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    bool empty() const { return indices_.empty(); }
    // The box around the mesh (valid when not empty).
    Rect bounds() const { return bounds_; }

private:
    std::vector<Point> clean_;
    std::vector<Vertex2D> vertices_;
    std::vector<uint32_t> indices_;
    Rect bounds_{};
};

}  // namespace eng
