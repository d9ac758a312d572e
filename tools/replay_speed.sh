#!/usr/bin/env bash
# Plays every shipped replay headless through the glorbit binary, start-up included, and prints each
# level's game seconds per wall second and the median over all of them.
# Usage: tools/replay_speed.sh [GLORBIT_BINARY] [RUNS]   (default build/release/glorbit, 3 runs a level)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/release/glorbit}"
runs="${2:-3}"
seconds=40
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/xdg"
rates=()
for replay in "$root"/assets/replays/*.json; do
  level="$(basename "$replay" .json)"
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/data"
    start=$(date +%s.%N)
    "$bin" --headless --data-dir "$work/data" --scene "$level" --input "$replay" --seconds "$seconds" \
      --seed 1 >/dev/null 2>&1 || { echo "$level: glorbit failed" >&2; exit 1; }
    end=$(date +%s.%N)
    rate=$(awk -v s="$seconds" -v a="$start" -v b="$end" 'BEGIN { print s / (b - a) }')
    rates+=("$rate")
    printf '%s run %d: %.0fx real time\n' "$level" "$((i + 1))" "$rate"
  done
done
printf '%s\n' "${rates[@]}" | sort -g | awk '{a[NR] = $1} END {
  m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "median: %.0fx real time\n", m }'
