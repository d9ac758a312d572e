// One frame of a level-sized physics scene: 400 static polygons, a ball rolling between walls, and an
// overlap and a distance query every step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

// Asks what a game object typically asks each step.
class Prober : public eng::Component {
public:
    eng::Collider2D* target = nullptr;
    size_t seen = 0;
    void FixedUpdate() override {
        auto& p = eng::Physics2D::Of(world());
        eng::Vec2 at = transform().position().xy();
        seen += p.OverlapCircleAll(at, 2.0f).size();
        auto d = p.Distance(*gameObject().GetComponent<eng::Collider2D>(), *target);
        benchmark::DoNotOptimize(d);
    }
};

void BM_PhysicsFrame(benchmark::State& state) {
    eng::World w;
    // The floor and walls the ball rolls between.
    auto* floor = w.CreateObject("floor");
    floor->AddComponent<eng::BoxCollider2D>()->SetSize({44, 1});
    for (float x : {-22.0f, 22.0f}) {
        auto* wall = w.CreateObject("wall");
        wall->transform().SetPosition(eng::Vec2{x, 5});
        wall->AddComponent<eng::BoxCollider2D>()->SetSize({1, 10});
        wall->GetComponent<eng::Collider2D>()->SetBounciness(1);
    }
    // 400 static hexagons above and around the lane.
    for (int i = 0; i < 400; ++i) {
        auto* o = w.CreateObject("hex");
        o->transform().SetPosition(
            eng::Vec2{-20.0f + static_cast<float>(i % 40) * 1.0f, 2.0f + static_cast<float>(i / 40) * 1.2f});
        o->AddComponent<eng::PolygonCollider2D>()->CreatePrimitive(6, {0.3f, 0.3f});
    }
    auto* ball = w.CreateObject("ball");
    ball->transform().SetPosition(eng::Vec2{0, 0.9f});
    auto* rb = ball->AddComponent<eng::Rigidbody2D>();
    auto* circle = ball->AddComponent<eng::CircleCollider2D>();
    circle->SetRadius(0.4f);
    circle->SetBounciness(1);
    rb->SetDrag(0);
    rb->SetAngularDrag(0);
    rb->SetVelocity({8, 0});
    auto* probe = ball->AddComponent<Prober>();
    probe->target = floor->GetComponent<eng::Collider2D>();
    for (int i = 0; i < 60; ++i) w.Frame(1 / 60.f);

    for (auto _ : state) {
        w.Frame(1 / 60.f);
        // Keep it rolling however long the run.
        if (std::fabs(rb->velocity().x) < 1.0f) rb->SetVelocity({8, 0});
    }
    state.counters["bodies"] = static_cast<double>(eng::Physics2D::Of(w).bodyCount());
    benchmark::DoNotOptimize(probe->seen);
}
BENCHMARK(BM_PhysicsFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
