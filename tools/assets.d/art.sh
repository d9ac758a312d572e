#!/usr/bin/env bash
# Renders the SVG art of SOURCE_ASSETS/art into OUT_DIR/sprites/<name>.png at the sizes in sprites.json.
# Usage: art.sh SOURCE_ASSETS OUT_DIR.  A PNG newer than both its SVG and the manifest is left alone.
# sprites.json keeps one sprite per line (see assets/art/README.md), which is what lets plain bash read it.
set -euo pipefail
art="$1/art"
out="$2/sprites"
manifest="$art/sprites.json"
command -v rsvg-convert >/dev/null || { echo "art.sh: rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }
[ -f "$manifest" ] || { echo "art.sh: no manifest at $manifest" >&2; exit 1; }
mkdir -p "$out"

entry='^[[:space:]]*"([A-Za-z0-9_]+)"[[:space:]]*:[[:space:]]*\{.*"svg"[[:space:]]*:[[:space:]]*"([A-Za-z0-9_./-]+\.svg)".*"size"[[:space:]]*:[[:space:]]*\[[[:space:]]*([0-9]+)[[:space:]]*,[[:space:]]*([0-9]+)[[:space:]]*\]'
declare -A wanted=()
jobs_max=$(nproc 2>/dev/null || echo 4)
failed=0
rendered=0

render() {  # name svg w h
    local png="$out/$1.png" tmp="$out/.$1.$$.png"
    if rsvg-convert -w "$3" -h "$4" -o "$tmp" "$art/$2"; then
        mv -f "$tmp" "$png"
    else
        rm -f "$tmp"
        echo "art.sh: failed to render $2 for sprite $1" >&2
        return 1
    fi
}

pids=()
while IFS= read -r line || [ -n "$line" ]; do
    [[ $line =~ $entry ]] || continue
    name="${BASH_REMATCH[1]}" svg="${BASH_REMATCH[2]}" w="${BASH_REMATCH[3]}" h="${BASH_REMATCH[4]}"
    # No path may leave the art folder.
    case "$svg" in /* | *..*) echo "art.sh: sprite $name: bad svg path $svg" >&2; failed=1; continue ;; esac
    wanted[$name]=1
    if [ ! -f "$art/$svg" ]; then
        echo "art.sh: sprite $name: missing $art/$svg" >&2
        failed=1
        continue
    fi
    png="$out/$name.png"
    if [ -f "$png" ] && [ "$png" -nt "$art/$svg" ] && [ "$png" -nt "$manifest" ]; then continue; fi
    render "$name" "$svg" "$w" "$h" &
    pids+=($!)
    rendered=$((rendered + 1))
    if [ ${#pids[@]} -ge "$jobs_max" ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
done <"$manifest"
for p in "${pids[@]}"; do wait "$p" || failed=1; done

# Sprites dropped from the manifest should not linger in the build.
for png in "$out"/*.png; do
    [ -e "$png" ] || continue
    n="$(basename "$png" .png)"
    [ -n "${wanted[$n]+x}" ] || rm -f "$png"
done

[ ${#wanted[@]} -gt 0 ] || { echo "art.sh: no sprite entries found in $manifest" >&2; exit 1; }
[ "$rendered" -eq 0 ] || echo "art.sh: rendered $rendered of ${#wanted[@]} sprites"
exit "$failed"
