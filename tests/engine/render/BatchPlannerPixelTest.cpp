// Random scenes drawn from the planner's batches must give exactly the pixels of plain painter's order: one
// sprite at a time in sort order, and for a masked sprite a fresh stencil holding just its own masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/Random.h"
#include "engine/render/BatchPlanner.h"
#include "engine/render/BatchSubmitter.h"
#include "engine/render/Texture.h"

using namespace eng;

namespace {

using MI = MaskInteraction;

struct SceneMask {
    int tex = 0;
    Affine2 xf;
    float cutoff = 0.2f;
    SortKey back, front;
};

struct SceneSprite {
    int tex = 0;
    Affine2 xf;
    Rect uv{0, 0, 1, 1};
    Color tint;
    BlendMode blend = BlendMode::Alpha;
    MI mask = MI::None;
    SortKey key;
};

struct Scene {
    std::vector<SceneMask> masks;
    std::vector<SceneSprite> sprites;
};

// A unit quad around the origin mapped by xf, in the vertex order the sprite batch uses.
void QuadVertices(const Affine2& xf, Rect uv, Color c, Vertex2D (&v)[4]) {
    float u0 = uv.x, u1 = uv.x + uv.width, vTop = uv.y, vBottom = uv.y + uv.height;
    v[0] = Vertex2D::Make(xf.Apply({-0.5f, -0.5f}), {u0, vBottom}, c);
    v[1] = Vertex2D::Make(xf.Apply({0.5f, -0.5f}), {u1, vBottom}, c);
    v[2] = Vertex2D::Make(xf.Apply({0.5f, 0.5f}), {u1, vTop}, c);
    v[3] = Vertex2D::Make(xf.Apply({-0.5f, 0.5f}), {u0, vTop}, c);
}
const uint32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

std::vector<std::shared_ptr<Texture>> MakeTextures() {
    constexpr int n = 16;
    auto make = [](auto texel) {
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) texel(x, y, &px[(y * n + x) * 4]);
        return Texture::FromPixels(n, n, px.data());
    };
    return {
        Texture::White(),
        // Left half opaque, right half clear.
        make([](int x, int, uint8_t* p) { p[0] = p[1] = p[2] = 255, p[3] = x < n / 2 ? 255 : 0; }),
        // A soft disc.
        make([](int x, int y, uint8_t* p) {
            float dx = (x + 0.5f) / n - 0.5f, dy = (y + 0.5f) / n - 0.5f;
            float a = std::clamp((0.5f - std::sqrt(dx * dx + dy * dy)) * n / 2, 0.0f, 1.0f);
            p[0] = 255, p[1] = 200, p[2] = 100, p[3] = static_cast<uint8_t>(a * 255);
        }),
        // Alpha rising from left to right, colour from top to bottom.
        make([](int x, int y, uint8_t* p) {
            p[0] = static_cast<uint8_t>(y * 16), p[1] = 80, p[2] = static_cast<uint8_t>(255 - y * 16),
            p[3] = static_cast<uint8_t>(x * 17);
        }),
        // Opaque and clear checks in two colours.
        make([](int x, int y, uint8_t* p) {
            bool on = ((x / 4) + (y / 4)) % 2 == 0;
            p[0] = on ? 30 : 250, p[1] = on ? 220 : 40, p[2] = 90, p[3] = on ? 255 : (x % 4 ? 128 : 0);
        }),
    };
}
constexpr int kMaskTextures = 4;  // masks use the first four (the checks' half-alpha texels are for colour)

// How a random scene is drawn up.
struct Profile {
    int masks[2], sprites[2];  // [min, max)
    int layers, orders;        // keys are {0..layers-1, 0..orders-1}
    int maskSpan;              // a mask's range spans up to this many orders; 0: any two keys
    bool halfFullScreen;       // half the sprites cover the whole target
};
// A handful of everything, overlapping a lot.
constexpr Profile kSmall{{0, 7}, {1, 41}, 3, 6, 0, false};
// More mask groups than stencil values, half of them reaching every mask: the stencil runs out and is
// cleared mid-pass.
constexpr Profile kCrowded{{1200, 1600}, {1500, 2000}, 2, 600, 3, true};

SortKey RandomKey(Random& r, const Profile& pr) {
    return {r.Range(0, pr.layers), r.Range(0, pr.orders)};
}

Affine2 RandomPlacement(Random& r, float minSize, float maxSize) {
    Vec2 c{r.Range(0.0f, 200.0f), r.Range(0.0f, 200.0f)};
    Vec2 s{r.Range(minSize, maxSize), r.Range(minSize, maxSize)};
    float rot = r.Range(0, 3) == 0 ? r.Range(0.0f, 360.0f) : 0.0f;
    return Affine2::TRS(c, rot, s);
}

Scene RandomScene(uint64_t seed, const Profile& pr = kSmall) {
    Random r(seed);
    Scene s;
    int masks = r.Range(pr.masks[0], pr.masks[1]), sprites = r.Range(pr.sprites[0], pr.sprites[1]);
    for (int i = 0; i < masks; ++i) {
        SceneMask m;
        m.tex = r.Range(0, kMaskTextures);
        m.xf = RandomPlacement(r, 15, pr.halfFullScreen ? 40 : 110);
        const float cutoffs[] = {0.0f, 0.2f, 0.5f, 0.8f};
        m.cutoff = cutoffs[r.Range(0, 4)];
        SortKey a = RandomKey(r, pr), b = a;
        if (pr.maskSpan > 0)
            b.order += r.Range(0, pr.maskSpan + 1);
        else
            b = RandomKey(r, pr);
        m.back = std::min(a, b);
        m.front = std::max(a, b);
        s.masks.push_back(m);
    }
    for (int i = 0; i < sprites; ++i) {
        SceneSprite p;
        p.tex = r.Range(0, 5);
        if (pr.halfFullScreen && r.Range(0, 2) == 0)
            p.xf = Affine2::TRS({100, 100}, 0, {210, 210});
        else
            p.xf = RandomPlacement(r, 5, pr.halfFullScreen ? 40 : 120);
        if (r.Range(0, 4) == 0) p.uv = {0.25f, 0.25f, 0.5f, 0.5f};
        const float alphas[] = {1.0f, 1.0f, 0.5f, r.Range(0.0f, 1.0f)};
        p.tint = Color(r.Range(0.0f, 1.0f), r.Range(0.0f, 1.0f), r.Range(0.0f, 1.0f), alphas[r.Range(0, 4)]);
        const BlendMode blends[] = {BlendMode::Alpha,    BlendMode::Alpha,         BlendMode::Alpha,
                                    BlendMode::Alpha,    BlendMode::Alpha,         BlendMode::Alpha,
                                    BlendMode::Additive, BlendMode::Premultiplied, BlendMode::Multiply};
        p.blend = blends[r.Range(0, 9)];
        const MI masks[] = {MI::None, MI::None, MI::VisibleInsideMask, MI::VisibleOutsideMask};
        p.mask = masks[r.Range(0, 4)];
        p.key = RandomKey(r, pr);
        s.sprites.push_back(p);
    }
    return s;
}

std::vector<int> MasksOf(const Scene& s, SortKey key) {
    std::vector<int> out;
    for (int m = 0; m < static_cast<int>(s.masks.size()); ++m)
        if (s.masks[m].back <= key && key <= s.masks[m].front) out.push_back(m);
    return out;
}

std::vector<int> PaintersOrder(const Scene& s) {
    std::vector<int> order(s.sprites.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return s.sprites[a].key < s.sprites[b].key; });
    return order;
}

// The planned and the painter's-order plans of a scene, and the draw-call bound; textures by handle.
class ScenePlans {
public:
    explicit ScenePlans(std::vector<unsigned> handles) : handles_(std::move(handles)) {}
    unsigned Handle(int tex) const { return handles_[tex]; }

    BatchPlan Planned(const Scene& s) const {
        BatchPlanner planner;
        Vertex2D v[4];
        for (const SceneMask& m : s.masks) {
            QuadVertices(m.xf, {0, 0, 1, 1}, Color::White(), v);
            EXPECT_TRUE(planner.AddMask(Handle(m.tex), m.cutoff, m.back, m.front, v, kQuadIndices));
        }
        for (const SceneSprite& p : s.sprites) {
            QuadVertices(p.xf, p.uv, p.tint, v);
            EXPECT_TRUE(planner.AddDraw(Handle(p.tex), p.blend, p.mask, p.key, v, kQuadIndices));
        }
        BatchPlan plan;
        planner.Plan(plan);
        return plan;
    }

    // Painter's order, one sprite per draw; a masked sprite clears the stencil, writes its own masks with 1
    // and tests against 1.
    BatchPlan Reference(const Scene& s) const {
        BatchPlan plan;
        auto add = [&](PlanCommand c, const Affine2& xf, Rect uv, Color col) {
            Vertex2D v[4];
            QuadVertices(xf, uv, col, v);
            c.firstIndex = static_cast<uint32_t>(plan.indices.size());
            c.indexCount = 6;
            uint32_t base = static_cast<uint32_t>(plan.vertices.size());
            plan.vertices.insert(plan.vertices.end(), v, v + 4);
            for (uint32_t i : kQuadIndices) plan.indices.push_back(base + i);
            plan.commands.push_back(c);
        };
        for (int i : PaintersOrder(s)) {
            const SceneSprite& p = s.sprites[i];
            std::vector<int> masks = MasksOf(s, p.key);
            if (p.mask == MI::None || (masks.empty() && p.mask == MI::VisibleOutsideMask)) {
                add(PlanCommand::Colour(Handle(p.tex), p.blend), p.xf, p.uv, p.tint);
            } else if (!masks.empty()) {
                plan.commands.push_back(PlanCommand::Clear());
                for (int m : masks)  // the mask shader reads the cutoff from vertex alpha
                    add(PlanCommand::MaskWrite(Handle(s.masks[m].tex), 1), s.masks[m].xf, {0, 0, 1, 1},
                        Color(1, 1, 1, s.masks[m].cutoff));
                add(PlanCommand::Masked(Handle(p.tex), p.blend, p.mask, 1), p.xf, p.uv, p.tint);
            }
        }
        return plan;
    }

    // A bound on the draw calls that needs no planner: sprites in painter's order fall into runs of equal
    // state (texture, blend, mask interaction and mask set); a run costs one draw, plus for a masked run one
    // per change of texture along its masks.
    int DrawCallBound(const Scene& s) const {
        int bound = 0;
        bool have = false;
        unsigned lastTex = 0;
        BlendMode lastBlend{};
        MI lastMask{};
        std::vector<int> lastSet;
        for (int i : PaintersOrder(s)) {
            const SceneSprite& p = s.sprites[i];
            std::vector<int> set = MasksOf(s, p.key);
            MI mask = p.mask;
            if (mask != MI::None && set.empty()) {
                if (mask == MI::VisibleInsideMask) continue;  // never drawn
                mask = MI::None;
            }
            if (mask == MI::None) set.clear();
            if (have && Handle(p.tex) == lastTex && p.blend == lastBlend && mask == lastMask &&
                set == lastSet)
                continue;
            have = true;
            lastTex = Handle(p.tex), lastBlend = p.blend, lastMask = mask, lastSet = set;
            ++bound;
            for (size_t k = 0; k < set.size(); ++k)
                if (k == 0 || s.masks[set[k]].tex != s.masks[set[k - 1]].tex) ++bound;
        }
        return bound;
    }

private:
    std::vector<unsigned> handles_;
};

std::string Describe(const Scene& s) {
    int inside = 0, outside = 0;
    for (const SceneSprite& p : s.sprites) {
        inside += p.mask == MI::VisibleInsideMask;
        outside += p.mask == MI::VisibleOutsideMask;
    }
    return std::to_string(s.sprites.size()) + " sprites (" + std::to_string(inside) + " inside, " +
           std::to_string(outside) + " outside), " + std::to_string(s.masks.size()) + " masks";
}

// Random scenes run through the planner, and the draw-call bound, with no GL needed.
TEST(BatchPlannerPixelTest, RandomScenesStayWithinTheDrawCallBound) {
    ScenePlans plans({1, 2, 3, 4, 5});
    int batched = 0;
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Scene s = RandomScene(seed);
        BatchPlan planned = plans.Planned(s), reference = plans.Reference(s);
        ASSERT_LE(planned.DrawCalls(), plans.DrawCallBound(s)) << "seed " << seed << ": " << Describe(s);
        ASSERT_LE(plans.DrawCallBound(s), reference.DrawCalls()) << "seed " << seed << ": " << Describe(s);
        batched += planned.DrawCalls() < reference.DrawCalls();
    }
    EXPECT_GT(batched, 1000);
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        Scene s = RandomScene(seed, kCrowded);
        BatchPlan planned = plans.Planned(s);
        EXPECT_LE(planned.DrawCalls(), plans.DrawCallBound(s))
            << "crowded seed " << seed << ": " << Describe(s);
        EXPECT_GE(planned.StencilClears(), 2) << "crowded seed " << seed;
    }
}

TEST(BatchPlannerPixelTest, RandomScenesMatchPaintersOrderExactly) {
    REQUIRE_GL(dev);
    dev->Resize(200, 200);
    BatchSubmitter submitter(*dev);
    ASSERT_TRUE(submitter.Valid());
    std::vector<std::shared_ptr<Texture>> textures = MakeTextures();
    std::vector<unsigned> handles;
    for (const auto& t : textures) handles.push_back(t->Handle());
    ScenePlans plans(handles);
    auto render = [&](const BatchPlan& plan) {
        dev->BeginFrame(Color(0.2f, 0.3f, 0.4f, 1));
        CameraMath cam = rtest::PixelCamera(200, 200);
        submitter.Submit(plan, cam.ViewProjection(), cam.PixelRect());
        rtest::Frame f = rtest::Grab(*dev);
        dev->EndFrame();
        return f;
    };
    // GLORBIT_BATCH_SEED=n replays one scene (with GLORBIT_BATCH_CROWDED=1 a crowded one);
    // GLORBIT_BATCH_SCENES=n runs n small scenes (a soak).
    struct Run {
        uint64_t seed;
        bool crowded;
    };
    std::vector<Run> runs;
    uint64_t count = 300;
    if (const char* env = std::getenv("GLORBIT_BATCH_SCENES"))
        count = std::max<uint64_t>(1, std::strtoull(env, nullptr, 10));
    if (const char* env = std::getenv("GLORBIT_BATCH_SEED")) {
        runs.push_back({std::strtoull(env, nullptr, 10), std::getenv("GLORBIT_BATCH_CROWDED") != nullptr});
    } else {
        for (uint64_t seed = 1; seed <= count; ++seed) runs.push_back({seed, false});
        for (uint64_t seed = 1; seed <= 3; ++seed) runs.push_back({seed, true});
    }
    int small = 0, masked = 0, batchedBelowReference = 0, painted = 0;
    for (const Run& run : runs) {
        Scene s = RandomScene(run.seed, run.crowded ? kCrowded : kSmall);
        std::string name = "seed " + std::to_string(run.seed) + (run.crowded ? " crowded" : "") +
                           " (replay with GLORBIT_BATCH_SEED=" + std::to_string(run.seed) +
                           (run.crowded ? " GLORBIT_BATCH_CROWDED=1" : "") + "): " + Describe(s);
        BatchPlan planned = plans.Planned(s), reference = plans.Reference(s);
        rtest::Frame got = render(planned), want = render(reference);
        ASSERT_EQ(got.px.size(), want.px.size());
        size_t diff = 0, firstDiff = 0;
        for (size_t i = 0; i < got.px.size(); i += 4)
            if (!std::equal(&got.px[i], &got.px[i] + 4, &want.px[i]) && diff++ == 0) firstDiff = i / 4;
        int x = static_cast<int>(firstDiff % got.width),
            y = got.height - 1 - static_cast<int>(firstDiff / got.width);
        ASSERT_EQ(diff, 0u) << name << ", " << diff << " pixels differ, first at (" << x << ", " << y
                            << "): got " << got.At(x, y) << ", painter's order gives " << want.At(x, y);
        ASSERT_LE(planned.DrawCalls(), plans.DrawCallBound(s)) << name;
        if (run.crowded) {
            EXPECT_GE(planned.StencilClears(), 2) << name << ": the stencil values should have run out";
            continue;
        }
        ++small;
        masked += planned.MaskWrites() > 0;
        // The frame is not one flat colour (the reference draws through the same submitter).
        painted += std::mismatch(got.px.begin() + 4, got.px.end(), got.px.begin()).first != got.px.end();
        batchedBelowReference += planned.DrawCalls() < reference.DrawCalls();
    }
    if (small > 1) {
        // The scenes must exercise what they claim to: paint in nearly all, masks in most, real batching
        // in many.
        EXPECT_GT(painted, small * 9 / 10);
        EXPECT_GT(masked, small / 2);
        EXPECT_GT(batchedBelowReference, small / 2);
    }
}

}  // namespace
