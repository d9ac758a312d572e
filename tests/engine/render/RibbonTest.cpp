/*
 * Builds ribbons from paths of points and checks their vertex and index counts, and that the box
 * known before the mesh exists is exactly the box of the mesh. One Ribbon is built again and
 * again, so anything left over from an earlier path would show as a wrong count.
 */
#include "engine/render/Ribbon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

using namespace eng;

namespace {

struct RibbonCase {
    std::string name;
    std::vector<Vec2> path;
    bool loop;
    // Two vertices for each distinct point and six indices for each segment. "bent" has 4 points
    // and 3 segments: 8 and 18. The closed square drops its repeated end and gains a closing
    // segment: 8 and 24.
    size_t vertices, indices;
};

// The box of the mesh's own vertices, to hold bounds() to (the mesh is made later than the box).
Rect BoxOf(const std::vector<Vertex2D>& vs) {
    // Starts inside out so that the first vertex sets all four sides. Without vertices the result
    // means nothing, so the caller skips empty ribbons first.
    float lx = std::numeric_limits<float>::max(), ly = lx, hx = std::numeric_limits<float>::lowest(), hy = hx;
    for (const Vertex2D& v : vs) {
        lx = std::min(lx, v.x);
        ly = std::min(ly, v.y);
        hx = std::max(hx, v.x);
        hy = std::max(hy, v.y);
    }
    return {lx, ly, hx - lx, hy - ly};
}

TEST(RibbonTest, BoundsAreTheBoxOfTheMeshMadeOnDemand) {
    const std::vector<RibbonCase> cases = {
        {"straight", {{0, 0}, {10, 0}}, false, 4, 6},
        {"bent", {{0, 0}, {3, 1}, {4, 5}, {-2, 7}}, false, 8, 18},
        {"sharp turn back", {{0, 0}, {10, 0}, {0, 0.5f}}, false, 6, 12},
        {"duplicates skipped", {{1, 1}, {1, 1}, {2, 3}, {2, 3}, {5, 2}}, false, 6, 12},
        {"closed square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, true, 8, 24},
        {"single point", {{2, 2}}, false, 0, 0},
        {"nothing", {}, true, 0, 0},
    };
    Ribbon r;
    for (const RibbonCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Ribbon::Point> pts;
        float w = 0.5f;
        // The widths run 0.75, 1, 1.25 and so on, so that each point has its own.
        for (Vec2 p : c.path) pts.push_back({p, w += 0.25f, Color(1, 0.5f, 0, 1)});
        r.Build(pts, c.loop);
        ASSERT_EQ(r.empty(), c.vertices == 0);
        // Asked for before vertices(), so the box cannot lean on a mesh that is already made.
        const Rect box = r.empty() ? Rect{} : r.bounds();
        EXPECT_EQ(r.vertices().size(), c.vertices);
        EXPECT_EQ(r.indices().size(), c.indices);
        if (r.empty()) continue;
        const Rect mesh = BoxOf(r.vertices());
        // The very same numbers, not just close ones: culling decides visibility with them.
        EXPECT_EQ(box.x, mesh.x);
        EXPECT_EQ(box.y, mesh.y);
        EXPECT_EQ(box.width, mesh.width);
        EXPECT_EQ(box.height, mesh.height);
        for (uint32_t i : r.indices()) EXPECT_LT(i, r.vertices().size());
        EXPECT_EQ(r.vertices().front().r, 255);
        // Green 0.5 is 127.5 of 255 and rounds up to 128.
        EXPECT_EQ(r.vertices().front().g, 128);
    }
}

TEST(RibbonTest, AMeshAskedForAfterARebuildIsTheNewOne) {
    Ribbon r;
    r.Build({{{0, 0}, 1, Color::White()}, {{1, 0}, 1, Color::White()}}, false);
    ASSERT_EQ(r.vertices().size(), 4u);
    r.Build({{{0, 0}, 1, Color::White()}, {{1, 0}, 1, Color::White()}, {{2, 1}, 1, Color::White()}}, false);
    EXPECT_EQ(r.vertices().size(), 6u);
    // The new end: half the width off (2, 1) across the last segment's direction.
    EXPECT_NEAR(r.vertices()[4].x, 2 - 0.35355f, 1e-4f);
    // The last segment runs along (1, 1), so half the width, 0.5, across it is 0.5 / sqrt(2) =
    // 0.35355 on each axis.
    EXPECT_NEAR(r.vertices()[4].y, 1 + 0.35355f, 1e-4f);
    r.Build({}, false);
    EXPECT_TRUE(r.empty());
    EXPECT_TRUE(r.vertices().empty());
    EXPECT_TRUE(r.indices().empty());
}

}  // namespace
