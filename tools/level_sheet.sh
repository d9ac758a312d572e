#!/usr/bin/env bash
# Screenshots levels at their start (the load card just gone, before the blob has painted much) and lays them
# side by side on one PNG, to see that each level's shape reads before any paint. Needs a display (an Xvfb
# one will do: DISPLAY=:NN). Without levels it takes the first level of every chapter of the catalogue. A lesson
# over the level is closed 0.3 s before the picture.
# Usage: tools/level_sheet.sh [--at S] [--out PNG] [--bin GLORBIT] [LEVEL ...]
#   defaults: --at 1.9, --out build/level_sheet.png, build/release/glorbit
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
at=1.9 out="$root/build/level_sheet.png" bin="$root/build/release/glorbit" levels=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --at) at="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --bin) bin="$2"; shift 2 ;;
    -h | --help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) levels+=("$1"); shift ;;
  esac
done
[[ -n "${DISPLAY:-}" ]] || { echo "level_sheet.sh: no DISPLAY (start Xvfb :NN and export DISPLAY=:NN)" >&2; exit 2; }
if [[ ${#levels[@]} -eq 0 ]]; then
  # The first id of each {"levels": [...]} line of the catalogue.
  while IFS= read -r id; do levels+=("$id"); done < <(
    grep -o '"levels": *\[ *"[^"]*"' "$root/assets/templates/levels_container.json" | sed 's/.*"\([^"]*\)"$/\1/')
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/xdg" ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
w=270 h=480 gap=8 label=28
awk -v a="$at" 'BEGIN { printf "[{\"t\": %.2f, \"press\": \"btn_lesson_close\"}]\n", a - 0.3 }' >"$work/close.json"
svg="$work/sheet.svg" body="" x=0
for id in "${levels[@]}"; do
  png="$work/$id.png"
  "$bin" --window "${w}x${h}" --data-dir "$work/data_$id" --scene "$id" --input "$work/close.json" --screenshot "$png" --screenshot-at "$at" \
    --seconds "$(awk -v a="$at" 'BEGIN { print a + 0.2 }')" >/dev/null 2>&1 || { echo "$id: no screenshot" >&2; exit 1; }
  body+="<image x=\"$x\" y=\"$label\" width=\"$w\" height=\"$h\" href=\"data:image/png;base64,$(base64 -w0 "$png")\"/>"
  body+="<text x=\"$((x + 6))\" y=\"20\" font-family=\"DejaVu Sans\" font-size=\"15\" fill=\"#e8eaf0\">$id</text>"
  x=$((x + w + gap))
done
W=$((x - gap)) H=$((h + label))
echo "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"$W\" height=\"$H\"><rect width=\"$W\" height=\"$H\" fill=\"#1d2029\"/>$body</svg>" >"$svg"
mkdir -p "$(dirname "$out")"
rsvg-convert -o "$out" "$svg"
echo "level sheet: $out (${levels[*]} at ${at} s)"
