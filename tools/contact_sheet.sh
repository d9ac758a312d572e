#!/usr/bin/env bash
# Lays every built sprite onto one PNG for looking at the art: each sprite shown as built (on a dark checker)
# and multiplied by a sample paint colour (on a pale level background), the way the game tints it.
# Usage: contact_sheet.sh [BUILD_ASSETS_DIR [OUT_PNG]]   (defaults: build/release/assets, build/art_contact_sheet.png)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
assets="${1:-$root/build/release/assets}"
outpng="${2:-$root/build/art_contact_sheet.png}"
manifest="$root/assets/art/sprites.json"
sprites="$assets/sprites"
[ -d "$sprites" ] || { echo "contact_sheet.sh: no sprites in $sprites (build first)" >&2; exit 1; }

cols=6 cell=150 label=34
tint_r=0.98 tint_g=0.45 tint_b=0.38
entry='^[[:space:]]*"([A-Za-z0-9_]+)"[[:space:]]*:.*"pixelsPerUnit"[[:space:]]*:[[:space:]]*([0-9.]+)'
declare -A ppu=()
while IFS= read -r line; do [[ $line =~ $entry ]] && ppu[${BASH_REMATCH[1]}]="${BASH_REMATCH[2]}"; done <"$manifest"

pngs=()
while IFS= read -r line; do
    [[ $line =~ ^[[:space:]]*\"([A-Za-z0-9_]+)\"[[:space:]]*:[[:space:]]*\{ ]] || continue
    [ -f "$sprites/${BASH_REMATCH[1]}.png" ] && pngs+=("${BASH_REMATCH[1]}")
done <"$manifest"
n=${#pngs[@]}
rows=$(((n + cols - 1) / cols))
W=$((cols * cell * 2)) H=$((rows * (cell + label)))
tmp="$(mktemp --suffix=.svg)"
trap 'rm -f "$tmp"' EXIT
be32() { od -An -tu1 -j "$2" -N4 "$1" | awk '{print ($1*16777216)+($2*65536)+($3*256)+$4}'; }
{
    cat <<HEAD
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="$W" height="$H">
<defs>
  <pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">
    <rect width="16" height="16" fill="#2b3040"/><rect width="8" height="8" fill="#363c4e"/><rect x="8" y="8" width="8" height="8" fill="#363c4e"/>
  </pattern>
  <filter id="tint"><feColorMatrix type="matrix" values="$tint_r 0 0 0 0  0 $tint_g 0 0 0  0 0 $tint_b 0 0  0 0 0 1 0"/></filter>
</defs>
<rect width="$W" height="$H" fill="#1d2029"/>
HEAD
    i=0
    for name in "${pngs[@]}"; do
        f="$sprites/$name.png"
        w=$(be32 "$f" 16) h=$(be32 "$f" 20)
        x=$(((i % cols) * cell * 2)) y=$(((i / cols) * (cell + label)))
        box=$((cell - 12))
        if [ "$w" -ge "$h" ]; then dw=$box dh=$((h * box / w)); else dh=$box dw=$((w * box / h)); fi
        ox=$(((cell - dw) / 2)) oy=$(((cell - dh) / 2))
        data="data:image/png;base64,$(base64 -w0 "$f")"
        world=""
        [ -n "${ppu[$name]:-}" ] && world=$(awk -v w="$w" -v h="$h" -v p="${ppu[$name]}" 'BEGIN{printf "  %.2gx%.2g u", w/p, h/p}')
        cat <<CELL
<rect x="$x" y="$y" width="$cell" height="$cell" fill="url(#chk)"/>
<rect x="$((x + cell))" y="$y" width="$cell" height="$cell" fill="#eef0f3"/>
<image x="$((x + ox))" y="$((y + oy))" width="$dw" height="$dh" preserveAspectRatio="none" xlink:href="$data"/>
<image x="$((x + cell + ox))" y="$((y + oy))" width="$dw" height="$dh" preserveAspectRatio="none" filter="url(#tint)" xlink:href="$data"/>
<text x="$((x + 6))" y="$((y + cell + 14))" font-family="DejaVu Sans" font-size="13" fill="#e8eaf0">$name</text>
<text x="$((x + 6))" y="$((y + cell + 29))" font-family="DejaVu Sans" font-size="11" fill="#9aa0b0">${w}x${h} px$world</text>
CELL
        i=$((i + 1))
    done
    echo "</svg>"
} >"$tmp"
mkdir -p "$(dirname "$outpng")"
rsvg-convert -o "$outpng" "$tmp"
echo "contact sheet: $outpng ($n sprites)"
