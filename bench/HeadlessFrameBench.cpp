// Per-frame costs of headless play, one piece each: a blob's trail that nothing draws, particles in the air,
// and many bodies resting in contact whose objects take no contact messages (only the ground listens).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"

using namespace eng;

namespace {

void HeadlessCamera(World& w) {
    RenderSystem::Install(w, nullptr)->SetScreenSize({540, 960});
    Object* cam = w.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(Vec3(0, 0, -10));
    cam->AddComponent<Camera>()->orthographicSize = 9.6f;
}

// A trail five seconds long behind an object circling in view: culled every frame, never drawn.
void BM_TrailFrameHeadless(benchmark::State& state) {
    World w;
    HeadlessCamera(w);
    Object* o = w.CreateObject("blob");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 5;
    trail->minVertexDistance = 0.02f;
    float a = 0;
    auto step = [&] {
        a += 0.05f;
        o->transform().SetPosition(Vec2{4 * std::cos(a), 4 * std::sin(a)});
        w.Frame(1 / 60.f);
    };
    for (int i = 0; i < 400; ++i) step();
    for (auto _ : state) step();
    state.counters["points"] = trail->positionCount();
    benchmark::DoNotOptimize(trail->bounds());
}
BENCHMARK(BM_TrailFrameHeadless)->Unit(benchmark::kMicrosecond);

// A fountain of about 2,000 particles under gravity, in view, simulated in world space (0) or in the
// emitter's own space (1).
void BM_ParticlesFrameHeadless(benchmark::State& state) {
    World w;
    HeadlessCamera(w);
    Physics2D::Of(w);
    Object* o = w.CreateObject("fountain");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->maxParticles = 4000;
    ps->rateOverTime = 1000;
    ps->startLifetime = MinMaxFloat(1.5f, 2.5f);
    ps->startSpeed = MinMaxFloat(4, 8);
    ps->gravityModifier = 1;
    ps->simulationSpace = state.range(0) ? ParticleSimulationSpace::Local : ParticleSimulationSpace::World;
    o->transform().SetRotation(10);
    for (int i = 0; i < 180; ++i) w.Frame(1 / 60.f);
    for (auto _ : state) w.Frame(1 / 60.f);
    state.counters["particles"] = ps->particleCount();
}
BENCHMARK(BM_ParticlesFrameHeadless)->Arg(0)->Arg(1)->ArgName("local")->Unit(benchmark::kMicrosecond);

class GroundListener : public Component {
public:
    int stays = 0;
    void OnCollisionStay2D(const Collision2D&) override { ++stays; }
};
// What the blob's pieces carry besides their collider: components that take no contact messages.
class Decor : public Component {
public:
    float phase = 0;
    void Update() override { phase += 0.01f; }
};

// 300 balls resting side by side on the ground, three quiet components each.
void BM_RestingContactsFrame(benchmark::State& state) {
    World w;
    Object* ground = w.CreateObject("ground");
    ground->AddComponent<BoxCollider2D>()->SetSize({400, 1});
    auto* listener = ground->AddComponent<GroundListener>();
    for (int i = 0; i < 300; ++i) {
        Object* b = w.CreateObject("ball");
        b->transform().SetPosition(Vec2{-150.0f + static_cast<float>(i), 1.0f});
        b->AddComponent<Rigidbody2D>();
        b->AddComponent<CircleCollider2D>()->SetRadius(0.45f);
        for (int k = 0; k < 3; ++k) b->AddComponent<Decor>();
    }
    for (int i = 0; i < 120; ++i) w.Frame(1 / 60.f);
    for (auto _ : state) w.Frame(1 / 60.f);
    state.counters["pairs"] = Physics2D::Of(w).contactPairCount();
    benchmark::DoNotOptimize(listener->stays);
}
BENCHMARK(BM_RestingContactsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
