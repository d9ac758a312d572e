#!/usr/bin/env bash
# Plays every shipped replay headless through the glorbit binary, start-up included, and prints each
# level's game seconds per wall second and the median over all of them.
# Usage: tools/replay_speed.sh [GLORBIT_BINARY] [RUNS] [BASE_BINARY]   (default build/release/glorbit, 3 runs
# a level). With BASE_BINARY each run plays the base right before the binary, so that both see the same
# load on a shared machine, and the medians are printed side by side with their ratio.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/release/glorbit}"
runs="${2:-3}"
base="${3:-}"
seconds=40
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/xdg"

# Prints the game seconds per wall second of one run of binary $1 on level $2. The clock is bash's own: two
# runs of `date` around the game would add their ~2 ms of process start to every figure.
speed() {
  rm -rf "$work/data"
  local start end
  start=$EPOCHREALTIME
  "$1" --headless --data-dir "$work/data" --scene "$2" --input "$3" --seconds "$seconds" \
    --seed 1 >/dev/null 2>&1 || { echo "$2: $1 failed" >&2; exit 1; }
  end=$EPOCHREALTIME
  awk -v s="$seconds" -v a="$start" -v b="$end" 'BEGIN { print s / (b - a) }'
}
median() {
  sort -g | awk '{a[NR] = $1} END { print NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

rates=() baseRates=()
for replay in "$root"/assets/replays/*.json; do
  level="$(basename "$replay" .json)"
  for ((i = 0; i < runs; i++)); do
    if [[ -n "$base" ]]; then
      b=$(speed "$base" "$level" "$replay")
      baseRates+=("$b")
    fi
    rate=$(speed "$bin" "$level" "$replay")
    rates+=("$rate")
    if [[ -n "$base" ]]; then
      printf '%s run %d: %.0fx real time (base %.0fx)\n' "$level" "$((i + 1))" "$rate" "$b"
    else
      printf '%s run %d: %.0fx real time\n' "$level" "$((i + 1))" "$rate"
    fi
  done
done
m=$(printf '%s\n' "${rates[@]}" | median)
if [[ -n "$base" ]]; then
  mb=$(printf '%s\n' "${baseRates[@]}" | median)
  awk -v m="$m" -v b="$mb" 'BEGIN { printf "median: %.0fx real time, base %.0fx (%.2f times)\n", m, b, m / b }'
else
  awk -v m="$m" 'BEGIN { printf "median: %.0fx real time\n", m }'
fi
