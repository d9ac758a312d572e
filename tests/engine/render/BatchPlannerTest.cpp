// The sprite batcher's planning on its own (no GL): stencil values, batch merging and vertex layout.
#include "engine/render/BatchPlanner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Random.h"

using namespace eng;

namespace {

using MI = MaskInteraction;
constexpr unsigned kWhite = 1, kTexA = 2, kTexB = 3;

// Every item's vertices carry its id in red and green, so a plan can be read back item by item.
Color IdColor(int id) {
    return Color((id % 256) / 255.0f, (id / 256) / 255.0f, 0, 1);
}
int IdOf(const Vertex2D& v) {
    return v.r + v.g * 256;
}

void Quad(BatchPlanner& p, int id, SortKey sort, float x, float y, float w, float h, unsigned tex = kWhite,
          MI mask = MI::None, BlendMode blend = BlendMode::Alpha) {
    Color c = IdColor(id);
    const Vertex2D v[4] = {Vertex2D::Make({x, y}, {0, 1}, c), Vertex2D::Make({x + w, y}, {1, 1}, c),
                           Vertex2D::Make({x + w, y + h}, {1, 0}, c), Vertex2D::Make({x, y + h}, {0, 0}, c)};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(p.AddDraw(tex, blend, mask, sort, v, idx));
}

void MaskRect(BatchPlanner& p, int id, SortKey back, SortKey front, float x, float y, float w, float h,
              unsigned tex = kWhite, float cutoff = 0.2f) {
    Color c = IdColor(id);
    const Vertex2D v[4] = {Vertex2D::Make({x, y}, {0, 1}, c), Vertex2D::Make({x + w, y}, {1, 1}, c),
                           Vertex2D::Make({x + w, y + h}, {1, 0}, c), Vertex2D::Make({x, y + h}, {0, 0}, c)};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(p.AddMask(tex, cutoff, back, front, v, idx));
}

// The ids of the items each command draws, in drawing order (one entry per item, "C" for a clear).
std::vector<std::string> Read(const BatchPlan& plan) {
    std::vector<std::string> out;
    for (const PlanCommand& c : plan.commands) {
        std::ostringstream s;
        if (c.kind == PlanCommand::Kind::ClearStencil) {
            out.push_back("C");
            continue;
        }
        if (c.IsMaskWrite())
            s << "w" << int(c.stencilRef) << ":";
        else if (c.stencilTest)
            s << (c.stencilFunc == StencilFunc::Equal ? "=" : "!=") << int(c.stencilRef) << ":";
        int last = -1;
        for (uint32_t k = c.firstIndex; k < c.firstIndex + c.indexCount; ++k) {
            int id = IdOf(plan.vertices[plan.indices[k]]);
            if (id != last) s << (last < 0 ? "" : " ") << id;
            last = id;
        }
        out.push_back(s.str());
    }
    return out;
}

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : " | ") + x;
    return s;
}

// Merging: a command joins an earlier batch with its state only when nothing in between overlaps it.
TEST(BatchPlannerTest, MergesOnlyAcrossNonOverlappingNeighbours) {
    struct Q {
        float x, y;
        unsigned tex;
        BlendMode blend = BlendMode::Alpha;
    };
    struct Case {
        const char* name;
        std::vector<Q> quads;  // drawn in this order, 10x10 each, sort order = position in the list
        const char* plan;
    };
    const BlendMode kAdd = BlendMode::Additive;
    const Case cases[] = {
        {"same state, overlapping", {{0, 0, kTexA}, {5, 5, kTexA}, {2, 2, kTexA}}, "0 1 2"},
        {"alternating textures, apart",
         {{0, 0, kTexA}, {20, 0, kTexB}, {40, 0, kTexA}, {60, 0, kTexB}},
         "0 2 | 1 3"},
        {"alternating textures, stacked", {{0, 0, kTexA}, {5, 0, kTexB}, {8, 0, kTexA}}, "0 | 1 | 2"},
        // The B in between overlaps only the first A: the second A may still join it.
        {"in between overlaps the earlier only", {{0, 0, kTexA}, {5, 0, kTexB}, {40, 0, kTexA}}, "0 2 | 1"},
        {"in between overlaps the later only", {{0, 0, kTexA}, {35, 0, kTexB}, {40, 0, kTexA}}, "0 | 1 | 2"},
        {"blend change, same texture, stacked",
         {{0, 0, kTexA}, {5, 0, kTexA, kAdd}, {8, 0, kTexA}},
         "0 | 1 | 2"},
        {"blend change, apart",
         {{0, 0, kTexA}, {20, 0, kTexA, kAdd}, {40, 0, kTexA}, {60, 0, kTexA, kAdd}},
         "0 2 | 1 3"},
        {"touching edges count as overlap", {{0, 0, kTexA}, {10, 0, kTexB}, {20, 0, kTexA}}, "0 | 1 | 2"},
    };
    for (const Case& c : cases) {
        BatchPlanner p;
        for (size_t i = 0; i < c.quads.size(); ++i)
            Quad(p, static_cast<int>(i), {0, static_cast<int>(i)}, c.quads[i].x, c.quads[i].y, 10, 10,
                 c.quads[i].tex, MI::None, c.quads[i].blend);
        BatchPlan plan;
        p.Plan(plan);
        EXPECT_EQ(Join(Read(plan)), c.plan) << c.name;
        // Every command holds only items of its own state.
        for (const PlanCommand& cmd : plan.commands)
            for (uint32_t k = cmd.firstIndex; k < cmd.firstIndex + cmd.indexCount; ++k) {
                const Q& q = c.quads[IdOf(plan.vertices[plan.indices[k]])];
                EXPECT_EQ(q.tex, cmd.texture) << c.name;
                EXPECT_EQ(q.blend, cmd.blend) << c.name;
            }
    }
}

TEST(BatchPlannerTest, SortsByLayerThenOrderThenSubmission) {
    BatchPlanner p;
    // All stacked on one spot, each with its own texture, so the plan shows the drawing order.
    const SortKey keys[] = {{1, 0}, {0, 5}, {0, -2}, {0, 5}, {2, -9}};
    for (int i = 0; i < 5; ++i) Quad(p, i, keys[i], 0, 0, 10, 10, 10 + i);
    BatchPlan plan;
    p.Plan(plan);
    EXPECT_EQ(Join(Read(plan)), "2 | 1 | 3 | 0 | 4");
}

// Vertex layout: one vertex buffer, each command one contiguous index range right after the previous one,
// meshes rebased onto their copied vertices, masks carrying their cutoff in vertex alpha.
TEST(BatchPlannerTest, LaysOutVerticesCommandByCommand) {
    BatchPlanner p;
    Quad(p, 0, {0, 0}, 0, 0, 10, 10, kTexA);
    const Vertex2D tri[3] = {Vertex2D::Make({50, 50}, {0, 0}, IdColor(1)),
                             Vertex2D::Make({60, 50}, {0, 0}, IdColor(1)),
                             Vertex2D::Make({50, 60}, {0, 0}, IdColor(1))};
    const uint32_t triIdx[3] = {2, 0, 1};
    const uint32_t badIdx[3] = {0, 1, 3};
    EXPECT_TRUE(p.AddDraw(kTexB, BlendMode::Alpha, MI::None, {0, 1}, tri, triIdx));
    EXPECT_FALSE(p.AddDraw(kTexB, BlendMode::Alpha, MI::None, {0, 1}, tri, badIdx));
    EXPECT_FALSE(p.AddDraw(kTexB, BlendMode::Alpha, MI::None, {0, 1}, tri, {}));
    Quad(p, 2, {0, 2}, 0, 0, 10, 10, kTexA);
    MaskRect(p, 3, {1, 0}, {1, 0}, 100, 100, 10, 10, kTexB, 0.6f);
    Quad(p, 4, {1, 0}, 100, 100, 5, 5, kTexA, MI::VisibleInsideMask);
    EXPECT_EQ(p.ItemCount(), 4);
    EXPECT_EQ(p.MaskCount(), 1);

    BatchPlan plan;
    p.Plan(plan);
    // 2 joins 0 across the far-away triangle.
    ASSERT_EQ(Join(Read(plan)), "0 2 | 1 | C | w1:3 | =1:4");
    uint32_t next = 0;
    for (const PlanCommand& c : plan.commands) {
        EXPECT_EQ(c.firstIndex, next);
        next += c.indexCount;
    }
    EXPECT_EQ(next, plan.indices.size());
    EXPECT_EQ(plan.vertices.size(), 4u + 3 + 4 + 4 + 4);
    // The triangle's indices point at its own copied vertices, in its order.
    const PlanCommand& t = plan.commands[1];
    ASSERT_EQ(t.indexCount, 3u);
    EXPECT_EQ(plan.vertices[plan.indices[t.firstIndex]].y, 60);
    EXPECT_EQ(plan.vertices[plan.indices[t.firstIndex + 1]].x, 50);
    EXPECT_EQ(plan.vertices[plan.indices[t.firstIndex + 2]].x, 60);
    for (const PlanCommand& c : plan.commands)
        for (uint32_t k = c.firstIndex; k < c.firstIndex + c.indexCount; ++k) {
            const Vertex2D& v = plan.vertices[plan.indices[k]];
            EXPECT_EQ(v.a, c.IsMaskWrite() ? 153 : 255);  // 0.6 * 255
        }
    // The mask write touches only the stencil, through the cutoff shader.
    const PlanCommand& w = plan.commands[3];
    EXPECT_TRUE(w.maskShader);
    EXPECT_FALSE(w.colorWrite);
    EXPECT_EQ(w.texture, kTexB);
    EXPECT_EQ(w.stencilFunc, StencilFunc::Always);
    EXPECT_TRUE(plan.commands[4].colorWrite);
    EXPECT_FALSE(plan.commands[4].maskShader);
    EXPECT_FALSE(plan.commands[4].stencilWrite);
    EXPECT_EQ(plan.DrawCalls(), 4);
    EXPECT_EQ(plan.MaskWrites(), 1);
    EXPECT_EQ(plan.StencilClears(), 1);
}

TEST(BatchPlannerTest, EmptyPassPlansNothing) {
    BatchPlanner p;
    BatchPlan plan;
    p.Plan(plan);
    EXPECT_TRUE(plan.commands.empty());
    MaskRect(p, 0, {0, 0}, {0, 9}, 0, 0, 10, 10);
    Quad(p, 1, {0, 20}, 0, 0, 10, 10, kWhite, MI::VisibleInsideMask);  // beyond the mask's range
    p.Plan(plan);
    EXPECT_TRUE(plan.commands.empty()) << Join(Read(plan));
    EXPECT_TRUE(plan.vertices.empty());
    p.Clear();
    EXPECT_EQ(p.ItemCount(), 0);
    EXPECT_EQ(p.MaskCount(), 0);
}

// Stencil values for small mask arrangements, as plans.
TEST(BatchPlannerTest, AllocatesStencilValuesPerMaskGroup) {
    struct M {
        SortKey back, front;
        float x, y, size;
    };
    struct S {
        SortKey key;
        float x, y, size;
        MI mask;
    };
    struct Case {
        const char* name;
        std::vector<M> masks;  // ids 100, 101, ...
        std::vector<S> sprites;
        const char* plan;
    };
    const MI in = MI::VisibleInsideMask, out = MI::VisibleOutsideMask;
    const Case cases[] = {
        {"inside and outside one mask",
         {{{0, 0}, {0, 9}, 0, 0, 50}},
         {{{0, 1}, 0, 0, 100, in}, {{0, 2}, 0, 0, 100, out}},
         "C | w1:100 | =1:0 | !=1:1"},
        {"out of every mask's range: inside is dropped, outside is plain",
         {{{0, 0}, {0, 9}, 0, 0, 50}},
         {{{0, 10}, 0, 0, 100, in}, {{0, 11}, 0, 0, 100, out}},
         "1"},
        {"inside sprite beside its mask draws nothing",
         {{{0, 0}, {0, 9}, 0, 0, 50}},
         {{{0, 1}, 60, 60, 10, in}, {{0, 2}, 0, 0, 100, out}},
         "C | w1:100 | !=1:1"},
        // Far-apart blocks clipping their own sprites share value 1: one mask write, one sprite draw.
        {"disjoint groups share a value",
         {{{0, 0}, {0, 9}, 0, 0, 20}, {{0, 10}, {0, 19}, 100, 0, 20}},
         {{{0, 1}, 0, 0, 25, in}, {{0, 11}, 100, 0, 25, in}},
         "C | w1:100 101 | =1:0 1"},
        // The second group's sprites reach the first mask: it needs its own value.
        {"groups whose sprites reach each other's masks",
         {{{0, 0}, {0, 9}, 0, 0, 20}, {{0, 10}, {0, 19}, 30, 0, 20}},
         {{{0, 1}, 0, 0, 25, in}, {{0, 11}, 10, 0, 25, in}},
         "C | w1:100 | =1:0 | w2:101 | =2:1"},
        // Nested ranges: order 1 sees both masks (the union, one group), orders 0 and 2 only the first; the
        // union's write overwrites part of the first, so the first is written again before order 2.
        {"nested ranges restore an overwritten mask",
         {{{0, 0}, {0, 2}, 0, 0, 50}, {{0, 1}, {0, 1}, 30, 30, 50}},
         {{{0, 0}, 0, 0, 100, in}, {{0, 1}, 0, 0, 100, in}, {{0, 2}, 0, 0, 100, in}},
         "C | w1:100 | =1:0 | w2:100 101 | =2:1 | w1:100 | =1:2"},
        // Every sprite reaches every mask: each group takes a value of its own.
        {"groups that all reach each other take their own values",
         {{{0, 0}, {0, 0}, 0, 0, 20}, {{0, 1}, {0, 1}, 50, 0, 20}, {{0, 2}, {0, 2}, 0, 0, 20}},
         {{{0, 0}, 0, 0, 100, in}, {{0, 1}, 0, 0, 100, out}, {{0, 2}, 0, 0, 100, in}},
         "C | w1:100 | =1:0 | w2:101 | !=2:1 | w3:102 | =3:2"},
    };
    for (const Case& c : cases) {
        BatchPlanner p;
        for (size_t i = 0; i < c.masks.size(); ++i) {
            const M& m = c.masks[i];
            MaskRect(p, 100 + static_cast<int>(i), m.back, m.front, m.x, m.y, m.size, m.size);
        }
        for (size_t i = 0; i < c.sprites.size(); ++i) {
            const S& s = c.sprites[i];
            Quad(p, static_cast<int>(i), s.key, s.x, s.y, s.size, s.size, kWhite, s.mask);
        }
        BatchPlan plan;
        p.Plan(plan);
        EXPECT_EQ(Join(Read(plan)), c.plan) << c.name;
    }
}

// More groups than stencil values, every sprite covering every mask: each group needs a value of its own,
// so after 255 the stencil is cleared and the values start again at 1.
TEST(BatchPlannerTest, RunningOutOfStencilValuesClearsAndStartsAgain) {
    constexpr int kGroups = 600;
    BatchPlanner p;
    for (int i = 0; i < kGroups; ++i) {
        float x = (i % 20) * 10.0f, y = (i / 20) * 10.0f;
        MaskRect(p, 1000 + i, {0, i}, {0, i}, x + 1, y + 1, 8, 8);
        Quad(p, i, {0, i}, 0, 0, 200, 300, kWhite, MI::VisibleInsideMask);
    }
    BatchPlan plan;
    p.Plan(plan);
    EXPECT_EQ(plan.StencilClears(), 3);  // the first, then after values 255 and 510
    EXPECT_EQ(plan.MaskWrites(), kGroups);
    EXPECT_EQ(plan.DrawCalls(), 2 * kGroups);
    // Every sprite tests the value its own mask was just written with, and values are 1..255 in each
    // generation, in turn.
    int group = 0, expectRef = 1;
    for (size_t i = 0; i < plan.commands.size(); ++i) {
        const PlanCommand& c = plan.commands[i];
        if (c.kind == PlanCommand::Kind::ClearStencil) {
            expectRef = 1;
            continue;
        }
        if (!c.IsMaskWrite()) continue;
        ASSERT_LT(i + 1, plan.commands.size());
        const PlanCommand& s = plan.commands[i + 1];
        EXPECT_EQ(c.stencilRef, expectRef) << "group " << group;
        EXPECT_EQ(s.stencilRef, c.stencilRef) << "group " << group;
        EXPECT_EQ(s.stencilFunc, StencilFunc::Equal);
        EXPECT_EQ(IdOf(plan.vertices[plan.indices[c.firstIndex]]), 1000 + group);
        EXPECT_EQ(IdOf(plan.vertices[plan.indices[s.firstIndex]]), group);
        ++group;
        ++expectRef;
    }
    EXPECT_EQ(group, kGroups);
}

// Mask sets were once held as 16-bit indices: with more masks than that the planner looped for ever. Every
// mask counts, however many there are.
TEST(BatchPlannerTest, MoreMasksThanA16BitIndexStillPlan) {
    constexpr int kMasks = 70000;
    BatchPlanner p;
    for (int i = 0; i < kMasks; ++i) MaskRect(p, 1, {0, 0}, {0, 0}, (i % 300) * 1.0f, (i / 300) * 1.0f, 1, 1);
    Quad(p, 0, {0, 0}, 0, 0, 300, 300, kWhite, MI::VisibleInsideMask);
    EXPECT_EQ(p.MaskCount(), kMasks);
    BatchPlan plan;
    p.Plan(plan);
    ASSERT_EQ(Join(Read(plan)), "C | w1:1 | =1:0");
    EXPECT_EQ(plan.commands[1].indexCount, 6u * kMasks);  // all of them written, in one draw
}

// The render benchmark's frame (bench/RenderBench.cpp): 40 rotated blocks each clipping 75 splashes, and
// the blocks themselves drawn unmasked. Same random stream, so the same geometry.
void BenchFrame(BatchPlanner& p) {
    constexpr unsigned kBlock = 2, kSplat = 3;
    Random rnd(42);
    auto quad = [](const Affine2& xf, Color c, Vertex2D(&v)[4]) {
        const Vec2 lo{-0.5f, -0.5f}, hi{0.5f, 0.5f};
        v[0] = Vertex2D::Make(xf.Apply(lo), {0, 1}, c);
        v[1] = Vertex2D::Make(xf.Apply({hi.x, lo.y}), {1, 1}, c);
        v[2] = Vertex2D::Make(xf.Apply(hi), {1, 0}, c);
        v[3] = Vertex2D::Make(xf.Apply({lo.x, hi.y}), {0, 0}, c);
    };
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    Vertex2D v[4];
    for (int i = 0; i < 40; ++i) {
        Vec2 c{-4.2f + (i % 5) * 2.1f, -8.0f + (i / 5) * 2.2f};
        Affine2 xf = Affine2::TRS(c, rnd.Range(-20.0f, 20.0f), {1.6f, 1.0f});
        quad(xf, Color::White(), v);
        p.AddMask(kBlock, 0.2f, {1, i * 100}, {1, i * 100 + 99}, v, idx);
        quad(xf, Color(0.3f, 0.3f, 0.35f, 1), v);
        p.AddDraw(kBlock, BlendMode::Alpha, MI::None, {0, i * 100}, v, idx);
        for (int k = 0; k < 75; ++k) {
            Vec2 pos = c + Vec2{rnd.Range(-0.9f, 0.9f), rnd.Range(-0.6f, 0.6f)};
            float size = rnd.Range(0.2f, 0.6f);
            Color tint(rnd.Range(0.0f, 1.0f), rnd.Range(0.0f, 1.0f), rnd.Range(0.0f, 1.0f), 1);
            quad(Affine2::TRS(pos, rnd.Range(0.0f, 360.0f), {size, size}), tint, v);
            p.AddDraw(kSplat, BlendMode::Alpha, MI::VisibleInsideMask, {1, i * 100 + 1 + k % 50}, v, idx);
        }
    }
}

// SpriteBatchTest's grid: 40 blocks of 20x20 on a 25 px pitch, each clipping 20 overhanging splashes.
void BlockGrid(BatchPlanner& p) {
    for (int i = 0; i < 40; ++i) {
        float x = 2.0f + (i % 8) * 25.0f, y = 2.0f + (i / 8) * 25.0f;
        MaskRect(p, 1000 + i, {0, i * 10}, {0, i * 10 + 9}, x, y, 20, 20);
        for (int k = 0; k < 20; ++k)
            Quad(p, i, {0, i * 10 + k % 10}, x - 6 + (k % 4) * 3, y - 6 + (k / 4) * 2, 24, 24, kWhite,
                 MI::VisibleInsideMask);
    }
    Quad(p, 40, {1, 0}, 190, 190, 10, 10);
}

// SpriteBatchTest's 300 small masks, each with one full-screen sprite.
void ManyFullScreenGroups(BatchPlanner& p) {
    for (int i = 0; i < 300; ++i) {
        float x = (i % 20) * 10.0f, y = (i / 20) * 10.0f;
        MaskRect(p, 1000 + i, {0, i}, {0, i}, x + 1, y + 1, 8, 8);
        Quad(p, i, {0, i}, 0, 0, 200, 200, kWhite, MI::VisibleInsideMask);
    }
}

// Draw calls of fixed scenes, measured on SpriteBatch before the planner was split out of it; a change to
// the planner must not make them worse.
TEST(BatchPlannerTest, FixedScenesStayWithinTodaysDrawCalls) {
    struct Case {
        const char* name;
        void (*build)(BatchPlanner&);
        int drawCalls, maskWrites, stencilClears;
    };
    const Case cases[] = {
        {"render bench frame", BenchFrame, 7, 3, 1},
        {"block grid", BlockGrid, 9, 4, 1},
        {"300 full-screen groups", ManyFullScreenGroups, 600, 300, 2},
    };
    for (const Case& c : cases) {
        BatchPlanner p;
        c.build(p);
        BatchPlan plan;
        p.Plan(plan);
        EXPECT_LE(plan.DrawCalls(), c.drawCalls) << c.name;
        EXPECT_LE(plan.MaskWrites(), c.maskWrites) << c.name;
        EXPECT_LE(plan.StencilClears(), c.stencilClears) << c.name;
        EXPECT_GT(plan.DrawCalls(), 0) << c.name;
    }
}

}  // namespace
