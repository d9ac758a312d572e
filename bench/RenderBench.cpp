// Headless frame of a paint-heavy level: 40 blocks, each a sprite mask limiting its own splashes,
// 3,000 splashes in all, plus some unmasked sprites on top.
#include <benchmark/benchmark.h>

#include "BenchDevice.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/CameraMath.h"
#include "engine/render/GL.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture.h"

using namespace eng;

namespace {

// Everything both benchmarks draw. The sprites hold plain pointers to the two textures, so splat
// and block must stay alive as long as the list is used.
struct Scene {
    GraphicsDevice* device = nullptr;
    std::unique_ptr<SpriteBatch> batch;
    std::shared_ptr<Texture> splat, block;
    CameraMath camera;
    struct Sprite {
        Affine2 xf;
        Color tint;
        int order;
        MaskInteraction mask;
        const Texture* tex;
    };
    std::vector<StencilMask> masks;
    std::vector<Sprite> sprites;
};

// A white disc whose shape is in the alpha alone, so each sprite's tint decides its colour.
std::shared_ptr<Texture> Disc(int size) {
    std::vector<uint8_t> px(size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
            // Alpha is the distance inside the rim in pixels, clamped to 0..1, which gives a soft
            // edge one pixel wide. At size 64 a centre pixel gives about 31 and becomes 1, a
            // corner gives about -12.5 and becomes 0, and the middle of the right edge comes out
            // near 0.5.
            float a = std::clamp((0.5f - std::sqrt(dx * dx + dy * dy)) * size, 0.0f, 1.0f);
            uint8_t* p = &px[(y * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    return Texture::FromPixels(size, size, px.data());
}

// Built on the first call and then shared, so no timed loop pays for it. Without a device the
// result is null and stays null. The device's own static is finished before this one, so at exit
// the scene is destroyed while the device still exists.
Scene* Get() {
    static std::unique_ptr<Scene> s = [] {
        auto sc = std::make_unique<Scene>();
        sc->device = BenchDevice();
        if (!sc->device) return std::unique_ptr<Scene>();
        sc->batch = std::make_unique<SpriteBatch>(*sc->device);
        sc->splat = Disc(64);
        std::vector<uint8_t> white(16 * 16 * 4, 255);
        sc->block = Texture::FromPixels(16, 16, white.data());
        sc->camera.screenWidth = 540;
        sc->camera.screenHeight = 960;
        sc->camera.orthographicSize = 9.6f;
        // The fixed seed gives the same layout on every run, which keeps timings comparable.
        Random rnd(42);
        constexpr int kBlocks = 40, kSplashes = 3000;
        for (int i = 0; i < kBlocks; ++i) {
            // Five columns and eight rows: block 7 is in column 2 of row 1, at (0, -5.8).
            Vec2 c{-4.2f + (i % 5) * 2.1f, -8.0f + (i / 5) * 2.2f};
            Affine2 xf = Affine2::TRS(c, rnd.Range(-20.0f, 20.0f), {1.6f, 1.0f});
            StencilMask m;
            m.texture = sc->block.get();
            m.transform = xf;
            // Each block owns a hundred orders. Block 3's mask spans 300 to 399, so it covers its
            // own splashes at 301 to 350 and none of block 4's, which begin at 401.
            m.back = {1, i * 100};
            m.front = {1, i * 100 + 99};
            sc->masks.push_back(m);
            sc->sprites.push_back(
                {xf, Color(0.3f, 0.3f, 0.35f, 1), i * 100, MaskInteraction::None, sc->block.get()});
            for (int k = 0; k < kSplashes / kBlocks; ++k) {
                Vec2 p = c + Vec2{rnd.Range(-0.9f, 0.9f), rnd.Range(-0.6f, 0.6f)};
                float size = rnd.Range(0.2f, 0.6f);
                Color tint(rnd.Range(0.0f, 1.0f), rnd.Range(0.0f, 1.0f), rnd.Range(0.0f, 1.0f), 1);
                // There are 75 splashes to a block but only 50 orders, so the last 25 share theirs
                // with the first 25.
                sc->sprites.push_back({Affine2::TRS(p, rnd.Range(0.0f, 360.0f), {size, size}), tint,
                                       i * 100 + 1 + k % 50, MaskInteraction::VisibleInsideMask,
                                       sc->splat.get()});
            }
        }
        return sc;
    }();
    return s.get();
}

// Leaves EndFrame to the caller, so that a benchmark can wait for the drawing before the frame
// ends.
void DrawFrame(Scene& s) {
    s.device->BeginFrame(Color(0.9f, 0.9f, 0.85f, 1));
    s.batch->Begin(s.camera);
    for (const StencilMask& m : s.masks) s.batch->AddMask(m);
    for (const auto& sp : s.sprites) {
        DrawState st;
        st.texture = sp.tex;
        st.mask = sp.mask;
        // Masked sprites get the same first value as the mask ranges, 1; the blocks get 0 and so
        // lie outside all of them.
        st.sort = {sp.mask == MaskInteraction::None ? 0 : 1, sp.order};
        s.batch->DrawSprite(st, sp.xf, Rect{-0.5f, -0.5f, 1, 1}, Rect{0, 0, 1, 1}, sp.tint);
    }
    s.batch->End();
}

void BM_MaskedPaintFrame(benchmark::State& state) {
    Scene* s = Get();
    if (!s) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        DrawFrame(*s);
        glFinish();  // count the rasterising too, not just the submission
        s->device->EndFrame();
    }
    // Read after the loop, so the counters describe the last frame and not a sum over the run.
    state.counters["draw_calls"] = s->device->DrawCallsLastFrame();
    state.counters["mask_writes"] = s->batch->LastStats().maskWrites;
    state.counters["sprites"] = s->batch->LastStats().items;
    state.counters["masks"] = s->batch->LastStats().masks;
}
BENCHMARK(BM_MaskedPaintFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Without waiting for the rasteriser: what the main thread pays per frame (sorting, stencil planning,
// batching, upload, and whatever the driver blocks on).
void BM_MaskedPaintSubmit(benchmark::State& state) {
    Scene* s = Get();
    if (!s) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        DrawFrame(*s);
        s->device->EndFrame();
    }
    // Finishes the work still queued, outside the timed loop, so that it does not slow whichever
    // benchmark runs next.
    glFinish();
    state.counters["draw_calls"] = s->device->DrawCallsLastFrame();
}
BENCHMARK(BM_MaskedPaintSubmit)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
