/*
 * Turns a polyline into two outline points per cleaned point, then lazily into two triangles per
 * segment. Build must come first; it marks the mesh stale, and the first vertex or index request
 * afterwards refills both buffers. clean_ and sides_ stay parallel, since the mesh takes colours
 * from one and positions from the other.
 */
#include "engine/render/Ribbon.h"

#include <algorithm>
#include <limits>

namespace eng {

void Ribbon::Build(const std::vector<Point>& points, bool loop) {
    sides_.clear();
    clean_.clear();
    // Set before the early return below, so a ribbon that becomes empty also drops its old mesh.
    meshStale_ = true;
    for (const Point& p : points)
        if (clean_.empty() || (p.position - clean_.back().position).SqrLength() > 1e-12f) clean_.push_back(p);
    // A loop whose last point repeats the first would get a closing segment of no length, which
    // has no normal.
    if (loop && clean_.size() > 2 && (clean_.front().position - clean_.back().position).SqrLength() <= 1e-12f)
        clean_.pop_back();
    size_t n = clean_.size();
    if (n < 2) return;
    // With two points the closing segment would only retrace the first.
    loop = loop && n > 2;
    loop_ = loop;

    auto normalOf = [](Vec2 a, Vec2 b) {
        Vec2 d = (b - a).Normalized();
        return Vec2{-d.y, d.x};
    };
    // Segment s runs from point s to the next; each is shared by the two joins at its ends.
    normals_.clear();
    for (size_t s = 0; s < (loop ? n : n - 1); ++s)
        normals_.push_back(normalOf(clean_[s].position, clean_[(s + 1) % n].position));
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (size_t i = 0; i < n; ++i) {
        const Point& p = clean_[i];
        bool hasPrev = i > 0 || loop, hasNext = i + 1 < n || loop;
        Vec2 nPrev = hasPrev ? normals_[(i + n - 1) % n] : Vec2{};
        Vec2 nNext = hasNext ? normals_[i] : Vec2{};
        Vec2 miter = !hasPrev ? nNext : !hasNext ? nPrev : (nPrev + nNext).Normalized();
        if (miter.SqrLength() < 1e-12f) miter = hasNext ? nNext : nPrev;  // a full turn back
        float along = Vec2::Dot(miter, hasNext ? nNext : nPrev);
        // Dividing by the cosine keeps the width constant along both segments. At a right angle
        // along is 0.707, so a width of 2 gives an offset of 1.414, one unit from each segment's
        // line.
        float scale = 1.0f / std::max(along, 0.5f);  // at most twice the width at a sharp join
        Vec2 off = miter * (p.width * 0.5f * scale);
        Vec2 a = p.position + off, b = p.position - off;
        sides_.push_back({a, b});
        for (Vec2 q : {a, b}) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
    }
    bounds_ = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void Ribbon::MakeMesh() const {
    if (!meshStale_) return;
    meshStale_ = false;
    vertices_.clear();
    indices_.clear();
    const size_t n = sides_.size();
    if (n == 0) return;
    for (size_t i = 0; i < n; ++i) {
        vertices_.push_back(Vertex2D::Make(sides_[i].left, {0, 0}, clean_[i].color));
        vertices_.push_back(Vertex2D::Make(sides_[i].right, {0, 1}, clean_[i].color));
    }
    size_t segments = loop_ ? n : n - 1;
    for (size_t s = 0; s < segments; ++s) {
        uint32_t i0 = static_cast<uint32_t>(2 * s), i1 = i0 + 1;
        // The modulo joins a loop's last segment to vertices 0 and 1. Three points give 12 indices
        // open, 18 closed.
        uint32_t j0 = static_cast<uint32_t>(2 * ((s + 1) % n)), j1 = j0 + 1;
        indices_.insert(indices_.end(), {i0, i1, j0, i1, j1, j0});
    }
}

}  // namespace eng
