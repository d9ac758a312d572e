#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

namespace {

float Cross3(Vec2 a, Vec2 b, Vec2 c) {
    return Vec2::Cross(b - a, c - b);
}

// Drops repeated and collinear points: they make zero-area ears and confuse the merge.
std::vector<Vec2> Clean(const std::vector<Vec2>& in, float eps) {
    std::vector<Vec2> pts;
    for (Vec2 p : in)
        if (pts.empty() || (p - pts.back()).SqrLength() > eps * eps) pts.push_back(p);
    while (pts.size() > 1 && (pts.front() - pts.back()).SqrLength() <= eps * eps) pts.pop_back();
    bool removed = true;
    while (removed && pts.size() >= 3) {
        removed = false;
        for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
            Vec2 a = pts[(i + pts.size() - 1) % pts.size()], b = pts[i], c = pts[(i + 1) % pts.size()];
            float len = std::max((b - a).Length() * (c - b).Length(), 1e-12f);
            if (std::fabs(Vec2::Cross(b - a, c - b)) / len < 1e-6f) {
                pts.erase(pts.begin() + static_cast<long>(i));
                removed = true;
                --i;
            }
        }
    }
    return pts;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Counter-clockwise triangle; points on an edge count as inside so that no ear cuts through a vertex.
    return Vec2::Cross(b - a, p - a) >= 0 && Vec2::Cross(c - b, p - b) >= 0 && Vec2::Cross(a - c, p - c) >= 0;
}

bool ConvexIdx(const std::vector<int>& poly, const std::vector<Vec2>& pts) {
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = pts[static_cast<size_t>(poly[i])], b = pts[static_cast<size_t>(poly[(i + 1) % n])],
             c = pts[static_cast<size_t>(poly[(i + 2) % n])];
        if (Cross3(a, b, c) < -1e-7f) return false;
    }
    return true;
}

// The merged polygon when `p` and `q` share an edge (p has a->b, q has b->a); empty otherwise.
std::vector<int> MergeAcross(const std::vector<int>& p, const std::vector<int>& q) {
    size_t np = p.size(), nq = q.size();
    for (size_t i = 0; i < np; ++i) {
        int a = p[i], b = p[(i + 1) % np];
        for (size_t j = 0; j < nq; ++j) {
            if (q[j] != b || q[(j + 1) % nq] != a) continue;
            std::vector<int> out;
            // Walk p from b round to a, then q's vertices strictly between a and b.
            for (size_t k = 0; k < np; ++k) out.push_back(p[(i + 1 + k) % np]);
            for (size_t k = 2; k < nq; ++k) out.push_back(q[(j + k) % nq]);
            return out;
        }
    }
    return {};
}

}  // namespace

float ConvexDecomposition::SignedArea2(const std::vector<Vec2>& pts) {
    float a = 0;
    for (size_t i = 0; i < pts.size(); ++i) a += Vec2::Cross(pts[i], pts[(i + 1) % pts.size()]);
    return a;
}

bool ConvexDecomposition::IsConvex(const std::vector<Vec2>& ccw) {
    size_t n = ccw.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i)
        if (Cross3(ccw[i], ccw[(i + 1) % n], ccw[(i + 2) % n]) < -1e-7f) return false;
    return true;
}

std::vector<std::vector<Vec2>> ConvexDecomposition::Split(const std::vector<Vec2>& outline, int maxVertices) {
    maxVertices = std::max(maxVertices, 3);
    std::vector<Vec2> pts = Clean(outline, 1e-5f);
    if (pts.size() < 3) return {};
    float area2 = SignedArea2(pts);
    if (std::fabs(area2) < 1e-9f) return {};
    if (area2 < 0) std::reverse(pts.begin(), pts.end());
    if (static_cast<int>(pts.size()) <= maxVertices && IsConvex(pts)) return {pts};

    // Ear clipping over indices, so that shared diagonals can be found again when merging.
    std::vector<std::vector<int>> polys;
    std::vector<int> ring(pts.size());
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
    bool warned = false;
    while (ring.size() > 3) {
        size_t n = ring.size();
        size_t ear = n;
        for (size_t i = 0; i < n && ear == n; ++i) {
            int ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
            Vec2 a = pts[static_cast<size_t>(ia)], b = pts[static_cast<size_t>(ib)],
                 c = pts[static_cast<size_t>(ic)];
            if (Cross3(a, b, c) <= 1e-9f) continue;  // reflex or flat corner
            bool clear = true;
            for (int k : ring) {
                if (k == ia || k == ib || k == ic) continue;
                Vec2 p = pts[static_cast<size_t>(k)];
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c)) {
                    clear = false;
                    break;
                }
            }
            if (clear) ear = i;
        }
        if (ear == n) {
            // A self-crossing outline has no ear: cut the first corner anyway so the rest still collides.
            if (!warned) Log::Warning("polygon collider outline crosses itself; its shape is approximate");
            warned = true;
            ear = 0;
        }
        polys.push_back({ring[(ear + n - 1) % n], ring[ear], ring[(ear + 1) % n]});
        ring.erase(ring.begin() + static_cast<long>(ear));
    }
    polys.push_back(ring);

    // Greedy merge of neighbours across shared diagonals.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < polys.size() && !merged; ++i) {
            for (size_t j = i + 1; j < polys.size() && !merged; ++j) {
                if (static_cast<int>(polys[i].size() + polys[j].size()) - 2 > maxVertices) continue;
                std::vector<int> m = MergeAcross(polys[i], polys[j]);
                if (m.empty() || !ConvexIdx(m, pts)) continue;
                polys[i] = std::move(m);
                polys.erase(polys.begin() + static_cast<long>(j));
                merged = true;
            }
        }
    }

    std::vector<std::vector<Vec2>> out;
    for (auto& p : polys) {
        std::vector<Vec2> v;
        for (int k : p) v.push_back(pts[static_cast<size_t>(k)]);
        if (std::fabs(SignedArea2(v)) > 1e-9f) out.push_back(std::move(v));
    }
    return out;
}

}  // namespace eng
