// Loading JSON from outside: the library's parser alone against ParseJson (which also refuses deep nesting
// and turns every exception into a load error) and a full input-script read, on a 20,000-event script.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/JsonReader.h"
#include "engine/input/InputScript.h"

namespace {

const std::string& Script() {
    static const std::string text = [] {
        std::string s = "[";
        for (int i = 0; i < 20000; ++i)
            s += (i ? ",\n " : "\n ") + std::string("{\"t\": ") + std::to_string(i * 0.05) +
                 (i % 2 ? ", \"release\": true}" : ", \"touch\": [540, 300]}");
        return s + "\n]\n";
    }();
    return text;
}

void BM_LibraryParse(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(Script()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Script().size()));
}
BENCHMARK(BM_LibraryParse)->Unit(benchmark::kMillisecond);

void BM_ParseJson(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(eng::ParseJson(Script(), "run.json"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Script().size()));
}
BENCHMARK(BM_ParseJson)->Unit(benchmark::kMillisecond);

void BM_InputScriptParse(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(eng::InputScript::Parse(Script(), "run.json"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Script().size()));
}
BENCHMARK(BM_InputScriptParse)->Unit(benchmark::kMillisecond);

}  // namespace
