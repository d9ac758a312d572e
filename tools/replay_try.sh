#!/usr/bin/env bash
# Plays one level headless with an input and says whether it wins, the way the replay test judges it (the end
# point reached, then LEVEL_COMPLETE, no death before the goal), with the times of what happened on the way.
# Usage: tools/replay_try.sh LEVEL INPUT [--record FILE] [--seconds S] [--bin GLORBIT]
#   INPUT is an input-script file, or steps in one string, played one after the other from t = 0:
#     "W1.8 R1.3 L0.2 W3 R4"   W = wait, R / L = hold right / left, each for that many seconds
#     "W1.5 Pbtn_lesson_close"  P = press the named button (takes 0.1 s)
# Exit status 0 when the level is won, 1 when not, 2 on bad use. --record writes the replay to keep.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage() { sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
[[ $# -ge 2 ]] || usage
level="$1" input="$2"
shift 2
bin="$root/build/release/glorbit" seconds=70 record=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --record) record="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --bin) bin="$2"; shift 2 ;;
    *) usage ;;
  esac
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/xdg"

script="$input"
if [[ ! -f "$input" ]]; then
  script="$work/steps.json"
  # Steps into timed key holds; a hold ends where the next step starts.
  if ! awk -v steps="$input" 'BEGIN {
      n = split(steps, s, /[ \t]+/); t = 0; out = ""
      for (i = 1; i <= n; i++) {
        if (s[i] == "") continue
        k = substr(s[i], 1, 1); d = substr(s[i], 2)
        if (k == "P" && d != "") {
          out = out (out == "" ? "" : ",\n") sprintf(" {\"t\": %.4f, \"press\": \"%s\"}", t, d)
          t += 0.1; continue }
        if (d !~ /^[0-9]*\.?[0-9]+$/ || (k != "W" && k != "R" && k != "L")) {
          print "bad step \"" s[i] "\" (W, R or L and seconds, e.g. R1.5, or P and a button name)" > "/dev/stderr"; exit 1 }
        if (k != "W") out = out (out == "" ? "" : ",\n") sprintf(" {\"t\": %.4f, \"key\": \"%s\", \"hold\": %.4f}", \
                                 t, k == "R" ? "right" : "left", d)
        t += d
      }
      print "[\n" out "\n]" }' >"$script"; then
    exit 2
  fi
fi

args=(--headless --data-dir "$work/data" --trace "$work/trace.jsonl" --scene "$level" --input "$script"
      --seconds "$seconds" --seed 1)
[[ -n "$record" ]] && args+=(--record "$record")
if ! "$bin" "${args[@]}" >"$work/out.txt" 2>&1; then
  echo "glorbit failed:" >&2
  tail -5 "$work/out.txt" >&2
  exit 2
fi
# The level's own session only: it ends at the first game event (won, failed, left).
awk -F'"' '
  /"kind":"session_event"/ || /"kind":"game_event"/ {
    t = $0; sub(/^\{"t":/, "", t); sub(/,.*/, "", t)
    for (i = 1; i < NF; i++) if ($i == "name") name = $(i + 2)
    printf "%8.2f s  %s\n", t, name
    if ($0 ~ /game_event/) exit
  }' "$work/trace.jsonl"
trace="$(cat "$work/trace.jsonl")"
goal="${trace%%\"name\":\"BUBL_GET_END_POINT\"*}"
if [[ "$goal" == "$trace" ]]; then
  echo "not won: the blob never reached the end point"
  exit 1
fi
if [[ "$goal" == *'"name":"BUBL_DIE"'* ]]; then
  echo "not won: the blob died before the end point"
  exit 1
fi
after="${trace#"$goal"}"
if [[ "$after" != *'"name":"LEVEL_COMPLETE"'* ]]; then
  echo "not won: no LEVEL_COMPLETE after the end point"
  exit 1
fi
echo "won${record:+ (replay written to $record)}"
