// A level-menu sized UI: a panel with 40 level buttons (image + number label) and a HUD strip. Measures a
// pointer hit test (it lays the tree out afresh) and a whole UI draw on the offscreen device.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace eng;

namespace {

// Members are destroyed in reverse order, so the world goes before the device. The ui pointer is
// borrowed and must not be deleted here.
struct MenuUi {
    std::unique_ptr<GraphicsDevice> device;
    std::unique_ptr<World> world;
    UiSystem* ui = nullptr;
};

// Anchors are fractions of the parent's rectangle. With equal anchors the element sits at a point
// and size is its whole size; with anchors apart it stretches, and size is added to the stretched
// extent.
RectTransform* Rt(World& w, Object* parent, Vec2 amin, Vec2 amax, Vec2 pos, Vec2 size) {
    auto* rt = w.CreateObject("ui", parent)->AddComponent<RectTransform>();
    rt->anchorMin = amin;
    rt->anchorMax = amax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

// The menu is built once and shared by both benchmarks, so they measure the same tree. The device
// may be null afterwards, which only the drawing benchmark has to check.
MenuUi* Get() {
    static std::unique_ptr<MenuUi> s = [] {
        auto m = std::make_unique<MenuUi>();
        GraphicsDeviceOptions o;
        o.headless = true;
        o.width = 540;
        o.height = 960;
        m->device = GraphicsDevice::Create(o);
        m->world = std::make_unique<World>();
        World& w = *m->world;
        Screen::SetSize(540, 960);
        auto* canvas = w.CreateObject("canvas")->AddComponent<Canvas>();
        m->ui = w.EnsureSystem<UiSystem>(w);
        auto* panel = Rt(w, &canvas->gameObject(), {0.05f, 0.2f}, {0.95f, 0.8f}, {}, {});
        panel->gameObject().AddComponent<Image>()->color = Color(0.9f, 0.9f, 1, 1);
        for (int i = 0; i < 40; ++i) {
            // Four columns and ten rows, with each button centred in its cell and row 0 at the
            // top. For example i = 5 is column 1 of row 1, giving x = 1.5 / 4 = 0.375 and y = 1 -
            // 1.5 / 10 = 0.85.
            float x = (i % 4 + 0.5f) / 4, y = 1 - (i / 4 + 0.5f) / 10;
            auto* b = Rt(w, &panel->gameObject(), {x, y}, {x, y}, {}, {180, 90});
            b->gameObject().AddComponent<Image>()->color = Color(0.3f, 0.6f, 1, 1);
            b->gameObject().AddComponent<Button>();
            auto* label = Rt(w, &b->gameObject(), {0, 0}, {1, 1}, {}, {});
            auto* t = label->gameObject().AddComponent<Text>();
            t->text = std::to_string(i + 1);
            t->fontSize = 48;
            t->outlineWidth = 3;
        }
        // The strip spans the full width at the top edge. Its offset of -80 is half its height of
        // 160, which keeps a centre-pivoted strip inside the screen.
        auto* hud = Rt(w, &canvas->gameObject(), {0, 1}, {1, 1}, {0, -80}, {0, 160});
        hud->gameObject().AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
        auto* bar = Rt(w, &hud->gameObject(), {0.1f, 0.5f}, {0.6f, 0.5f}, {}, {0, 30});
        bar->gameObject().AddComponent<Image>()->fillAmount = 0.4f;
        return m;
    }();
    return s.get();
}

void BM_UiRaycast(benchmark::State& state) {
    MenuUi* m = Get();
    float x = 0;
    for (auto _ : state) {
        // The pointer moves along y 500 in steps of 37, from 0 up to 518, and then starts again at
        // 0, so successive tests land on different spots.
        x = x > 500 ? 0 : x + 37;
        benchmark::DoNotOptimize(m->ui->Raycast({x, 500}));
    }
}
BENCHMARK(BM_UiRaycast);

void BM_UiDraw(benchmark::State& state) {
    MenuUi* m = Get();
    // Only drawing needs the device; the hit test above runs without one.
    if (!m->device) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    for (auto _ : state) {
        m->device->BeginFrame(Color::Black());
        m->ui->Draw(*m->device, m->device->DrawableSize());
        m->device->EndFrame();
    }
    // These describe the last frame drawn, not a sum over the iterations.
    state.counters["graphics"] = m->ui->LastStats().graphics;
    state.counters["drawCalls"] = m->ui->LastStats().drawCalls;
}
BENCHMARK(BM_UiDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
