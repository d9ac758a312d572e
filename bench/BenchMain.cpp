// The one entry point of every micro-benchmark in bench/.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
