// Paint-heavy level: 3,000 splashes under a splash director, 40 paintable blocks and a bouncing ball that
// paints them; and the splash reuse look-up through the grid against the plain walk over the list.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLibrary.h"
#include "game/paint/SplashDirector.h"
#include "game/paint/SplashSurface.h"

namespace {

// Deriving from both bases lets GetComponent find the block on whatever the ball hits, while the
// director receives it as a SplashSurface.
class BenchBlock : public eng::Component, public SplashSurface {
public:
    TypeBlockSplashed SurfaceType() const override { return TypeBlockSplashed::STATIC; }
    eng::Object& SurfaceObject() override { return gameObject(); }
};

// Paints what it hits, as the blob does.
class Painter : public eng::Component {
public:
    SplashDirector* director = nullptr;
    // Seconds of fixed time since the last painted hit. It starts at 1, above the 0.3 threshold,
    // so the first hit counts as well spaced.
    float sinceHit = 1;
    int hits = 0;
    void FixedUpdate() override { sinceHit += eng::Time::fixedDeltaTime(); }
    void OnCollisionEnter2D(const eng::Collision2D& c) override {
        if (!c.gameObject) return;
        if (auto* b = c.gameObject->GetComponent<BenchBlock>()) {
            // The last argument is true only when more than 0.3 s have passed since the previous
            // painted hit: a bounce after 0.1 s passes false, one after 0.5 s passes true. The
            // timer restarts in both cases. The director is used unchecked, so it must be set
            // before the first collision.
            director->AddSplash(transform().position().xy(), {1, 0.3f, 0.2f, 1}, c.relativeVelocity, b,
                                sinceHit > 0.3f);
            sinceHit = 0;
            ++hits;
        }
    }
};

// The sprite library and the templates outlive a single world, while the benchmarks build several.
// The static flag therefore makes registration happen once per process.
void RegisterTemplates() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::SpriteLibrary::Get().Add(std::make_shared<eng::Sprite>(
        "bench_splash", "none.png", eng::Rect{0, 0, 64, 64}, eng::Vec2(64, 64), 64));
    // Builds a template with a sprite renderer; only the splash itself also gets the Spash
    // component, and the glow and blot stay plain sprites.
    auto sprite = [](const char* name, bool spash) {
        eng::Json comps = {{{"type", "SpriteRenderer"}, {"sprite", "bench_splash"}}};
        if (spash) comps.push_back({{"type", "Spash"}});
        return eng::Json{{"name", name}, {"components", comps}};
    };
    eng::Templates::Register("bench_splash", sprite("splash", true));
    eng::Templates::Register("bench_glow", sprite("glow", false));
    eng::Templates::Register("bench_blot", sprite("blot", false));
    eng::Templates::Register("bench_empty", {{"name", "empty"}});
}

// Templates are registered first because the prefab fields refer to them by name. The three splash
// prefabs and the particle prefab share one template, so the choice between them does not vary the
// work.
SplashDirector* MakeDirector(eng::World& w) {
    RegisterTemplates();
    auto* d = w.CreateObject("splash_director")->AddComponent<SplashDirector>();
    d->prefab_splashe_1 = d->prefab_splashe_2 = d->prefab_splashe_3 = {"bench_splash"};
    d->prefab_splashe_particles = {"bench_splash"};
    d->prefab_lightBack = {"bench_glow"};
    d->prefab_ps_blot = {"bench_blot"};
    d->prefab_splashGenerator = d->prefab_pc = {"bench_empty"};
    return d;
}

// 3,000 splashes one unit apart (none crowded, so the clearing pass keeps them all).
void Fill(SplashDirector& d, BenchBlock& block) {
    // The splashes fill 60 columns and 50 rows, from x -30 to 29 and y -2 down to -51. For example
    // i = 61 is column 1 of row 1, at (-29, -3). They all belong to the one block passed in.
    for (int i = 0; i < 3000; ++i)
        d.CreateSplash({-30.0f + static_cast<float>(i % 60), -2.0f - static_cast<float>(i / 60)},
                       {1, 1, 1, 1}, {0, 1}, &block);
}

void BM_SplashFrame(benchmark::State& state) {
    eng::World w;
    eng::World::SetCurrent(&w);
    SplashDirector* d = MakeDirector(w);
    // Argument 1 adds a main camera and argument 0 runs without one, so the two results show what
    // its presence costs.
    if (state.range(0)) {
        auto* cam = w.CreateObject("camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition(eng::Vec3(0, 0, -10));
        cam->AddComponent<eng::Camera>()->orthographicSize = 8;
    }
    std::vector<BenchBlock*> blocks;
    for (int i = 0; i < 40; ++i) {
        auto* o = w.CreateObject("block");
        // Blocks are 4 units apart and 3.5 wide, which leaves half-unit gaps. The first ten form
        // the row at y 0 and the others lie at y 12, so the ball, starting at y 6, is between
        // them.
        o->transform().SetPosition(
            eng::Vec2{-20.0f + static_cast<float>(i % 10) * 4.0f, (i < 10) ? 0.0f : 12.0f});
        o->AddComponent<eng::BoxCollider2D>()->SetSize({3.5f, 1});
        blocks.push_back(o->AddComponent<BenchBlock>());
    }
    w.Frame(1 / 60.f);  // the director starts before any paint
    Fill(*d, *blocks[0]);
    auto* ball = w.CreateObject("ball");
    ball->transform().SetPosition(eng::Vec2{0.3f, 6});
    auto* rb = ball->AddComponent<eng::Rigidbody2D>();
    auto* circle = ball->AddComponent<eng::CircleCollider2D>();
    circle->SetRadius(0.4f);
    // Full bounciness and no drag keep the ball from being slowed by these two, so it goes on
    // hitting blocks during the measurement.
    circle->SetBounciness(1);
    rb->SetDrag(0);
    rb->SetVelocity({3, -8});
    auto* painter = ball->AddComponent<Painter>();
    painter->director = d;
    // 120 frames, or 2 seconds of game time, run untimed so that start-up work and the first hits
    // stay out of the result.
    for (int i = 0; i < 120; ++i) w.Frame(1 / 60.f);
    for (auto _ : state) w.Frame(1 / 60.f);
    state.counters["splashes"] = static_cast<double>(d->splashes.size());
    state.counters["hits"] = painter->hits;
    // The world is a local variable, so the current-world pointer is cleared before it is
    // destroyed.
    eng::World::SetCurrent(nullptr);
}
BENCHMARK(BM_SplashFrame)->Arg(0)->Arg(1)->ArgName("camera")->Unit(benchmark::kMicrosecond);

// A filled world with a fixed set of query points, shared by the grid and the walk benchmarks so
// that both answer the same questions.
struct ReuseWorld {
    eng::World w;
    SplashDirector* d = nullptr;
    std::vector<eng::Vec2> probes;
    ReuseWorld() {
        eng::World::SetCurrent(&w);
        d = MakeDirector(w);
        auto* block = w.CreateObject("block")->AddComponent<BenchBlock>();
        Fill(*d, *block);
        eng::Random rng(5);
        // The points reach slightly past the filled area, so some fall outside the outermost
        // splashes. The fixed seed gives the same points in every run.
        for (int i = 0; i < 1024; ++i) probes.push_back({rng.Range(-31.0f, 31.0f), rng.Range(-53.0f, 0.0f)});
        eng::World::SetCurrent(nullptr);
    }
};

// Built on the first call, which both benchmarks make before their timed loops, and then kept
// until the program exits.
ReuseWorld& Reuse() {
    static ReuseWorld r;
    return r;
}

void BM_ReuseGrid(benchmark::State& state) {
    auto& r = Reuse();
    size_t i = 0;
    // The mask wraps the index over the 1024 probes, so 1024 becomes 0 again. It works only while
    // the number of probes is a power of two and the mask is one less.
    for (auto _ : state) benchmark::DoNotOptimize(r.d->FindReusable(r.probes[i++ & 1023]));
}
BENCHMARK(BM_ReuseGrid);

void BM_ReuseWalk(benchmark::State& state) {
    auto& r = Reuse();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(r.d->FindReusableByWalk(r.probes[i++ & 1023]));
}
BENCHMARK(BM_ReuseWalk);

}  // namespace
