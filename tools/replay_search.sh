#!/usr/bin/env bash
# Tries every combination of step timings on one level and lists those that win, quickest first: a search for
# a winning input when a level needs its lift or rotor caught at the right moment.
# Usage: tools/replay_search.sh LEVEL "STEPS" [--best N] [--seconds S] [--bin GLORBIT]
#   STEPS as for tools/replay_try.sh, where any step may give a range FROM:TO:BY instead of one time:
#     "W1.8 R1.5 W6:7:0.3 R1 W2.5:4:0.5 R3"   (4 x 4 = 16 tries)
# Prints each winning STEPS line with the time the end point was reached; exit status 1 when none wins.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage() { sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
[[ $# -ge 2 ]] || usage
level="$1" steps="$2"
shift 2
best=10 pass=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --best) best="$2"; shift 2 ;;
    --seconds | --bin) pass+=("$1" "$2"); shift 2 ;;
    *) usage ;;
  esac
done
# Every combination, one STEPS line each.
combos="$(awk -v steps="$steps" 'BEGIN {
    n = split(steps, s, /[ \t]+/); lines[1] = ""; count = 1
    for (i = 1; i <= n; i++) {
      if (s[i] == "") continue
      k = substr(s[i], 1, 1); d = substr(s[i], 2); m = 0
      if (split(d, r, ":") == 3) {
        if (r[3] <= 0) { print "bad range " s[i] > "/dev/stderr"; exit 2 }
        for (v = r[1] + 0; v <= r[2] + 1e-9; v += r[3]) vals[++m] = sprintf("%g", v)
      } else vals[++m] = d
      nc = 0
      for (c = 1; c <= count; c++) for (j = 1; j <= m; j++) next_[++nc] = lines[c] (lines[c] == "" ? "" : " ") k vals[j]
      count = nc
      for (c = 1; c <= count; c++) lines[c] = next_[c]
      if (count > 5000) { print "more than 5000 combinations; narrow the ranges" > "/dev/stderr"; exit 2 }
    }
    for (c = 1; c <= count; c++) print lines[c] }')"
found="$(while IFS= read -r try; do
  out="$("$root/tools/replay_try.sh" "$level" "$try" "${pass[@]}" 2>/dev/null || true)"
  if [[ "$out" == *$'\n'won* || "$out" == won* ]]; then
    at="$(grep BUBL_GET_END_POINT <<<"$out" | awk '{print $1}')"
    printf '%8.2f s  %s\n' "$at" "$try"
  fi
done <<<"$combos" | sort -g | head -n "$best")"
tries="$(wc -l <<<"$combos")"
if [[ -z "$found" ]]; then
  echo "none of $tries tries wins"
  exit 1
fi
echo "$found"
echo "(end point reached at; $tries tries)"
