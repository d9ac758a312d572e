#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang, ASan, UBSan) and runs each one.
#   tools/fuzz.sh [--seconds N] [--jobs J] [--seeds] [target ...]
# --seconds N  fuzz each target for N seconds (default 60); its seed corpus is copied to a temporary folder
#              first, so the repository is never written to. Crash inputs go to build/fuzz/findings/<target>/.
# --jobs J     run J targets at once (default 1)
# --seeds      run every target once over its checked-in corpus only (seconds, no fuzzing)
# Targets: the names in fuzz/corpus (default all). Exit status 1 when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
jobs=1
seeds=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --seeds) seeds=1; shift ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -eq 0 ] && for d in fuzz/corpus/*/; do targets+=("$(basename "$d")"); done

bash tools/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
bin=build/fuzz/fuzz
work=$(mktemp -d)
# The targets' data folders (saves, analytics lines): in memory where possible, removed at the end.
data=$(mktemp -d -p "$([ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
export GLORBIT_FUZZ_DATA="$data"
trap 'rm -rf "$work" "$data"' EXIT

run_one() {
  local t="$1" log="$work/$1.log"
  if [ "$seeds" -eq 1 ]; then
    "$bin/fuzz_$t" -runs=0 -print_final_stats=1 "fuzz/corpus/$t" >"$log" 2>&1
  else
    local findings="build/fuzz/findings/$t"
    mkdir -p "$work/$t" "$findings"
    cp -r "fuzz/corpus/$t/." "$work/$t/"
    "$bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$work/$t" >"$log" 2>&1
  fi
}

failed=()
pids=()
names=()
finish() {
  local i="$1"
  if wait "${pids[$i]}"; then
    echo "fuzz: ${names[$i]}: ok ($(grep -a -m1 -o 'stat::number_of_executed_units: *[0-9]*' \
      "$work/${names[$i]}.log" | grep -o '[0-9]*$' || echo "?") runs)"
  else
    echo "fuzz: ${names[$i]}: FAILED"
    grep -a -A25 -m1 'ERROR:\|runtime error\|terminate' "$work/${names[$i]}.log" || tail -30 "$work/${names[$i]}.log"
    failed+=("${names[$i]}")
  fi
}
next=0
for t in "${targets[@]}"; do
  [ -x "$bin/fuzz_$t" ] || { echo "fuzz.sh: no target $t" >&2; exit 2; }
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  if [ $((${#pids[@]} - next)) -ge "$jobs" ]; then
    finish "$next"
    next=$((next + 1))
  fi
done
while [ "$next" -lt ${#pids[@]} ]; do
  finish "$next"
  next=$((next + 1))
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashed: ${failed[*]} (inputs in build/fuzz/findings/)"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, no crash"
