// A paint-heavy level through the world renderers: 40 blocks, each a sprite under its own sprite mask, and
// 3,000 splash SpriteRenderers limited by them. 30 blocks are static (their masks take the "splash static"
// range, their splashes are plain objects); 10 are dynamic and turn every frame (a sorting group each, the
// splashes are their children, so 750 splash bounds are recomputed per frame). The "nine splashes" cases
// draw the splashes from the project's 9 splash sprites interleaved in sorting order, each on its own
// texture (as before the atlas) or from the sprite library's atlas page.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchDevice.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"

using namespace eng;

namespace {

std::shared_ptr<Texture> DiscTexture(int size) {
    std::vector<uint8_t> px(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
            float a = std::clamp((0.5f - std::sqrt(dx * dx + dy * dy)) * size, 0.0f, 1.0f);
            uint8_t* p = &px[static_cast<size_t>((y * size + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    return Texture::FromPixels(size, size, px.data());
}

struct Level {
    std::unique_ptr<World> world;
    RenderSystem* rs = nullptr;
    std::vector<Object*> dynamicBlocks;
    std::shared_ptr<Texture> disc, block;
    std::vector<std::shared_ptr<Texture>> own;
};

enum class Splashes { OneDisc, NineOwnTextures, NineFromAtlas };

std::unique_ptr<Level> Build(GraphicsDevice* device, Splashes kind = Splashes::OneDisc) {
    auto lv = std::make_unique<Level>();
    SortingLayers::LoadFromAssets();
    lv->world = std::make_unique<World>();
    World::SetCurrent(lv->world.get());
    lv->rs = RenderSystem::Install(*lv->world, device);
    if (!device) lv->rs->SetScreenSize({540, 960});
    lv->disc = device ? DiscTexture(64) : nullptr;
    std::vector<uint8_t> white(16 * 16 * 4, 255);
    lv->block = device ? Texture::FromPixels(16, 16, white.data()) : nullptr;
    SpriteRef splat(Sprite::FromTexture("bench_splat", lv->disc, 64));
    SpriteRef blockSprite(Sprite::FromTexture("bench_block", lv->block, 16));
    std::vector<SpriteRef> splashes{splat};
    if (kind != Splashes::OneDisc) {
        splashes.clear();
        for (const char* size : {"small", "medium", "big"})
            for (int v = 1; v <= 3; ++v) {
                auto s = SpriteLibrary::Get().Find(std::string("splash_") + size + "_" + std::to_string(v));
                if (!s) return nullptr;
                if (kind == Splashes::NineOwnTextures) {
                    auto path = Assets::Find("sprites/" + s->name() + ".png");
                    if (!path) return nullptr;
                    lv->own.push_back(Texture::FromFile(path->string()));
                    s = Sprite::FromTexture(s->name() + "_own", lv->own.back(), s->pixelsPerUnit());
                }
                splashes.emplace_back(s);
            }
        // Blocks from the atlas as well (they are in the manifest).
        if (kind == Splashes::NineFromAtlas) blockSprite = SpriteRef::Named("block");
    }

    Object* cam = lv->world->CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(Vec3(0, 0, -10));
    cam->AddComponent<Camera>()->orthographicSize = 9.6f;

    Random rnd(42);
    constexpr int kBlocks = 40, kSplashes = 3000;
    for (int i = 0; i < kBlocks; ++i) {
        bool dynamic = i % 4 == 3;
        Vec2 c{-4.2f + (i % 5) * 2.1f, -8.0f + (i / 5) * 2.2f};
        Object* b = lv->world->CreateObject("block");
        b->transform().SetPosition(c);
        b->transform().SetRotation(rnd.Range(-20.0f, 20.0f));
        b->transform().SetLocalScale(Vec2(1.6f, 1.0f));
        auto* sr = b->AddComponent<SpriteRenderer>();
        sr->SetSprite(blockSprite);
        sr->color = Color(0.3f, 0.3f, 0.35f, 0.85f);
        sr->SetSortingLayerName("Blocks");
        auto* m = b->AddComponent<SpriteMask>();
        m->SetSprite(blockSprite);
        m->alphaCutoff = 0.1f;
        if (dynamic) {
            auto* g = b->AddComponent<SortingGroup>();
            g->SetSortingLayerName("objects dynamic");
            lv->dynamicBlocks.push_back(b);
        } else {
            m->isCustomRangeActive = true;
            m->backSortingLayerName = m->frontSortingLayerName = "splash static";
            m->backSortingOrder = 0;
            m->frontSortingOrder = 10;
        }
        for (int k = 0; k < kSplashes / kBlocks; ++k) {
            Object* s = lv->world->CreateObject("splash", dynamic ? b : nullptr);
            Vec2 p = c + Vec2{rnd.Range(-0.9f, 0.9f), rnd.Range(-0.6f, 0.6f)};
            float size = rnd.Range(0.2f, 0.6f);
            s->transform().SetPosition(p);
            s->transform().SetRotation(rnd.Range(0.0f, 360.0f));
            // The disc is 0.2..0.6 units at this scale; the project's splashes are 0.5..1 units already.
            if (kind == Splashes::OneDisc) s->transform().SetLocalScale(Vec2(size, size));
            auto* ss = s->AddComponent<SpriteRenderer>();
            ss->SetSprite(splashes[static_cast<size_t>(k + i) % splashes.size()]);
            ss->color = Color(rnd.Range(0.0f, 1.0f), rnd.Range(0.0f, 1.0f), rnd.Range(0.0f, 1.0f), 1);
            ss->SetSortingLayerName("splash static");
            ss->SetSortingOrder(1 + k % 10);
            ss->maskInteraction = MaskInteraction::VisibleInsideMask;
        }
    }
    return lv;
}

void Turn(Level& lv) {
    for (Object* b : lv.dynamicBlocks) b->transform().SetRotation(b->transform().rotation() + 0.5f);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_RenderSystemPaintFrame(benchmark::State& state) {
    GraphicsDevice* dev = BenchDevice();
    if (!dev) {
        state.SkipWithError("no GL context");
        return;
    }
    dev->Resize(540, 960);
    auto lv = Build(dev, static_cast<Splashes>(state.range(0)));
    if (!lv) {
        state.SkipWithError("the project's splash sprites are not built");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Turn(*lv);
        lv->world->Frame(1.0f / 60.0f);
        glFinish();  // include the rasterising
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const RenderStats& s = lv->rs->lastStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["renderers"] = s.renderers;
    state.counters["masks"] = s.masks;
    state.counters["median_ms"] = Median(ms);
}
BENCHMARK(BM_RenderSystemPaintFrame)
    ->ArgName("splashes")  // 0: one disc, 1: nine sprites on their own textures, 2: nine from the atlas
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The same level with no device: the CPU side that always runs (bounds, sorting, culling, visibility).
void BM_RenderSystemPaintBookkeeping(benchmark::State& state) {
    auto lv = Build(nullptr);
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Turn(*lv);
        lv->world->Frame(1.0f / 60.0f);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["renderers"] = lv->rs->lastStats().renderers;
    state.counters["median_ms"] = Median(ms);
}
BENCHMARK(BM_RenderSystemPaintBookkeeping)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
