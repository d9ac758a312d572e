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
