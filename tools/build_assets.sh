#!/usr/bin/env bash
# Builds the generated assets (sprites from SVG sources or code, synthesised sounds) into the build folder.
# Usage: build_assets.sh SOURCE_ASSETS OUT_DIR.  Only out-of-date files are rebuilt.
set -euo pipefail
src="$1"
out="$2"
mkdir -p "$out"
for step in "$(dirname "$0")"/assets.d/*.sh; do
  [ -e "$step" ] || continue
  bash "$step" "$src" "$out"
done
