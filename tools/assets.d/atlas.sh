#!/usr/bin/env bash
# Packs the rendered sprites (art.sh runs first) into atlas pages: OUT_DIR/atlas/<group>.json and its pages.
# Usage: atlas.sh SOURCE_ASSETS OUT_DIR.  The packer is glorbit_atlaspack, which the CMake build passes in
# GLORBIT_ATLAS_PACKER; without it the step is skipped and the game packs its sprites at start-up instead.
set -euo pipefail
manifest="$1/art/sprites.json"
out="$2"
packer="${GLORBIT_ATLAS_PACKER:-}"
if [ -z "$packer" ]; then
    echo "atlas.sh: no GLORBIT_ATLAS_PACKER; sprites will be packed at start-up" >&2
    exit 0
fi
stamp="$out/.atlas_stamp"
# Up to date when nothing it reads changed since the last good run.
if [ -f "$stamp" ] && [ -d "$out/atlas" ] && [ "$stamp" -nt "$manifest" ] && [ "$stamp" -nt "$packer" ] &&
    [ -z "$(find "$out/sprites" -newer "$stamp" -print -quit)" ]; then
    exit 0
fi
rm -f "$stamp"
"$packer" "$manifest" "$out"
touch "$stamp"
