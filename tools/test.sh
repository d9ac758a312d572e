#!/usr/bin/env bash
# Set up, build and run the tests. Argument: the preset (release by default, dev = ASan + UBSan).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
bash tools/setup.sh
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
# Warnings are errors here, so CI (and anyone running this) keeps the tree free of them.
cmake --preset "$preset" -DGLORBIT_WERROR=ON >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"

# The unit tests once more in one process, shuffled: a test that leaks global state into another shows up
# here (ctest runs each test in a process of its own). Same environment as the test presets.
seed="${GLORBIT_TEST_SEED:-20261225}"
echo "single-process unit tests, shuffled with seed $seed"
env SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "build/$preset/glorbit_tests" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1
