// Per-frame cost of animators: each plays a looping clip of five tracks (position, rotation, scale on
// itself, alpha on a coloured child, a blinking child).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/AnimationClipLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/core/Tintable.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

class BenchTint : public Component, public Tintable {
public:
    Color c;
    Color tint() const override { return c; }
    void SetTint(const Color& x) override { c = x; }
};

AnimationClip BenchClip() {
    AnimationClip clip;
    clip.name = "bench_loop";
    clip.loop = true;
    clip.length = 1;
    clip.tracks.push_back({"", AnimProperty::LocalPositionX, AnimationCurve::EaseInOut(0, 0, 1, 2)});
    clip.tracks.push_back({"", AnimProperty::LocalRotation, AnimationCurve::Linear(0, 0, 1, 360)});
    clip.tracks.push_back({"", AnimProperty::LocalScaleX, AnimationCurve::EaseInOut(0, 1, 1, 1.5f)});
    clip.tracks.push_back({"body", AnimProperty::ColorA, AnimationCurve::Linear(0, 1, 1, 0)});
    clip.tracks.push_back(
        {"lamp", AnimProperty::Active,
         AnimationCurve({{0, 1, 0, INFINITY}, {0.5f, 0, INFINITY, INFINITY}, {1, 1, 0, 0}})});
    clip.events.push_back({0.5f, "half"});
    return clip;
}

void BM_AnimatorFrame(benchmark::State& state) {
    AnimationClipLibrary::Register(BenchClip());
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        std::string name = "a";
        name += std::to_string(i);
        Object* o = world.CreateObject(name);
        world.CreateObject("body", o)->AddComponent<BenchTint>();
        world.CreateObject("lamp", o);
        auto* a = o->AddComponent<Animator>();
        a->AddClip("bench_loop");
        a->Play("bench_loop");
        // Spread the phases so the blink and events do not all land on one frame.
        a->Advance(static_cast<float>(i) / static_cast<float>(n));
    }
    world.Frame(1.0f / 60.0f);
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
    AnimationClipLibrary::ClearCache();
}
BENCHMARK(BM_AnimatorFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
