#pragma once
// Builds a flat ribbon (lines, trails) along a polyline: per point a width and a colour, mitred joins
// (limited so sharp turns do not spike), an optional closing segment. Buffers are reused between builds.
// Build finds the outline and its box; the mesh is made from it only when asked for (culling needs the box
// every frame, the mesh only when something draws it).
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
    // Replaces the ribbon; points closer than a hair to the previous one are skipped.
    void Build(const std::vector<Point>& points, bool loop);
    const std::vector<Vertex2D>& vertices() const {
        MakeMesh();
        return vertices_;
    }
    const std::vector<uint32_t>& indices() const {
        MakeMesh();
        return indices_;
    }
    bool empty() const { return sides_.empty(); }
    // The box around the mesh (valid when not empty).
    Rect bounds() const { return bounds_; }

private:
    void MakeMesh() const;

    struct Sides {
        Vec2 left, right;
    };
    std::vector<Point> clean_;
    std::vector<Vec2> normals_;  // per segment
    std::vector<Sides> sides_;   // the mesh's two vertices per point; empty when it has no segment
    bool loop_ = false;
    Rect bounds_{};
    mutable bool meshStale_ = false;
    mutable std::vector<Vertex2D> vertices_;
    mutable std::vector<uint32_t> indices_;
};

}  // namespace eng
