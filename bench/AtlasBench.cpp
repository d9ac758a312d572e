// Start-up cost of the project's sprite atlases: every page of every group made and uploaded, either packed
// now from the sprite images (what a build without tables does) or read from the pages the asset build
// packed.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchDevice.h"
#include "engine/core/JsonReader.h"
#include "engine/data/Assets.h"
#include "engine/render/GL.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteLibrary.h"

using namespace eng;

namespace {

void BM_AtlasPagesAtStartUp(benchmark::State& state) {
    if (!BenchDevice()) {
        state.SkipWithError("no offscreen graphics");
        return;
    }
    const bool built = state.range(0) == 1;
    auto text = Assets::ReadText("art/sprites.json");
    auto doc = text ? ParseJson(*text, "art/sprites.json") : std::nullopt;
    if (!doc) {
        state.SkipWithError("no sprite manifest");
        return;
    }
    auto groups = SpriteLibrary::ReadGroups(*doc, "art/sprites.json");
    size_t pages = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<SpriteAtlas>> atlases;
        for (const auto& [group, sprites] : groups) {
            std::vector<SpriteAtlas::Image> images;
            for (const auto& s : sprites) images.push_back(s.image);
            std::optional<SpriteAtlas::Built> table;
            if (built) {
                auto t = Assets::ReadText(SpriteLibrary::TablePath(group));
                auto tdoc = t ? ParseJson(*t, group) : std::nullopt;
                table = tdoc ? SpriteAtlas::ReadTable(*tdoc, images, nullptr) : std::nullopt;
                if (!table) {
                    state.SkipWithError("no built atlas table (build the glorbit_assets target)");
                    return;
                }
            }
            auto atlas = table ? std::make_unique<SpriteAtlas>(std::move(images), std::move(*table))
                               : std::make_unique<SpriteAtlas>(std::move(images));
            // Every page once: what the first frames of the menus and a level ask for.
            std::vector<bool> seen(static_cast<size_t>(atlas->PageCount()), false);
            for (size_t i = 0; i < sprites.size(); ++i) {
                int p = atlas->SlotOf(i).page;
                if (p < 0 || seen[static_cast<size_t>(p)]) continue;
                seen[static_cast<size_t>(p)] = true;
                benchmark::DoNotOptimize(atlas->TextureFor(i));
            }
            pages = static_cast<size_t>(atlas->PageCount());
            atlases.push_back(std::move(atlas));
        }
        glFinish();  // the uploads done, not just queued
    }
    state.counters["last_group_pages"] = static_cast<double>(pages);
}

}  // namespace

BENCHMARK(BM_AtlasPagesAtStartUp)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("built")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
