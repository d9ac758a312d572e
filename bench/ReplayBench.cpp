// Every shipped replay played headless through the program's own run, as `glorbit --headless --scene
// <level> --input <replay> --seconds 40` does, start-up included; reports game seconds per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Program.h"
#include "engine/data/Assets.h"

namespace {

// Each run is credited with this many game seconds, so the figure reported at the end depends on
// it as much as on the measured time.
constexpr double kGameSeconds = 40;

void BM_ShippedReplaysHeadless(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::vector<fs::path> replays;
    // A listed name that Find cannot resolve is left out, so the count reported below covers only
    // the replays that are played.
    for (const std::string& name : eng::Assets::List("replays", ".json"))
        if (auto p = eng::Assets::Find("replays/" + name + ".json")) replays.push_back(*p);
    if (replays.empty()) {
        state.SkipWithError("no shipped replays found");
        return;
    }
    const fs::path data = fs::temp_directory_path() / "glorbit_replay_bench";
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        for (const fs::path& replay : replays) {
            // The data folder is emptied before each run so that files left by one replay cannot
            // affect the next. This happens before the clock starts: wallSeconds excludes it,
            // though the benchmark's own real time includes it.
            fs::remove_all(data);
            Options o;
            o.headless = true;
            // The file stem doubles as the scene name, so a replay must be named after the level
            // it plays.
            o.scene = replay.stem().string();
            o.input = replay.string();
            o.seconds = kGameSeconds;
            o.seed = 1;
            o.dataDir = data.string();
            const auto start = std::chrono::steady_clock::now();
            if (RunProgram(o) != 0) {
                state.SkipWithError(("replay " + o.scene + " failed").c_str());
                return;
            }
            wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            gameSeconds += kGameSeconds;
        }
    }
    fs::remove_all(data);
    state.counters["replays"] = static_cast<double>(replays.size());
    // With 5 replays and 3 iterations, gameSeconds is 5 * 3 * 40 = 600; if the runs took 30 wall
    // seconds, the counter shows 20.
    state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}
BENCHMARK(BM_ShippedReplaysHeadless)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
