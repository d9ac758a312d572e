#!/usr/bin/env bash
# Synthesises the game's sound effects and music tracks with sox into OUT_DIR/sounds/.
# Usage: sounds.sh SOURCE_ASSETS OUT_DIR
# The recipes below are the sources; the repo never holds the generated files. A file is remade when it is
# missing or older than this script. assets/sounds/effects.json maps effect names to the files made here.
set -euo pipefail
src="$1"
out="$2/sounds"
self="${BASH_SOURCE[0]}"
mkdir -p "$out"

# -R: repeatable noise and dither, so a rebuild gives the same bytes.
SOX=(sox -R -V1)
# A mono 44.1 kHz pipe stage for mixing layers: "|$N synth ...".
N="sox -R -V1 -r 44100 -c 1 -n -p"
FX=(-r 44100 -b 16 -c 1)

stale() { [ ! -e "$1" ] || [ "$self" -nt "$1" ]; }

# make NAME.EXT RECIPE: runs RECIPE with a temporary file of the same type, then moves it into place, so an
# interrupted build never leaves a half-written file that looks up to date.
make_file() {
    local file="$1" recipe="$2"
    local target="$out/$file"
    stale "$target" || return 0
    local tmp="$out/.tmp.$$.$file"
    "$recipe" "$tmp"
    mv -f "$tmp" "$target"
}

# --- Effects: short, mono, 16-bit, 44.1 kHz -------------------------------------------------------------------

# A soft wet tick for buttons.
fx_click() {
    "${SOX[@]}" -m "|$N synth 0.05 sine 2400/900 fade q 0.001 0.05 0.045" \
        "|$N synth 0.05 pinknoise highpass 3000 fade q 0 0.012 0.011 gain -12" \
        "${FX[@]}" "$1" norm -3
}

# Paint hitting a wall: a damp noise burst over a falling thump.
fx_splash() {
    "${SOX[@]}" -m "|$N synth 0.26 brownnoise lowpass 2200 highpass 120 fade q 0.002 0.26 0.24" \
        "|$N synth 0.2 sine 260/55 fade q 0.002 0.2 0.18 gain -3" \
        "|$N synth 0.08 pinknoise bandpass 1800 2q fade q 0 0.08 0.07 gain -6" \
        "${FX[@]}" "$1" norm -2
}

# The paint spray starting: a sputtering hiss with a few droplet pops.
fx_splash_generator() {
    "${SOX[@]}" -m "|$N synth 0.6 pinknoise bandpass 2600 1.2q tremolo 17 55 fade q 0.04 0.6 0.4" \
        "|$N synth 0.6 sine 500/1300 tremolo 11 90 fade q 0.01 0.6 0.5 gain -10" \
        "|$N synth 0.12 sine 900/300 pad 0.18 fade q 0.001 0.3 0.1 gain -6" \
        "${FX[@]}" "$1" norm -3
}

# Reaching the end point: a bright rising arpeggio that rings out.
fx_end_point() {
    "${SOX[@]}" -r 44100 -c 5 -n "${FX[@]}" "$1" \
        synth 1.3 pl C5 pl E5 pl G5 pl C6 pl E6 delay 0 0.09 0.18 0.27 0.36 remix - \
        highpass 200 reverb 35 50 60 fade q 0.001 1.3 0.5 norm -2
}

# Taking a checkpoint star: a two-note chime.
fx_check_point() {
    "${SOX[@]}" -m "|sox -R -V1 -r 44100 -c 2 -n -p synth 0.7 sine G5 sine D6 delay 0 0.11 remix - fade q 0.002 0.7 0.55" \
        "|sox -R -V1 -r 44100 -c 2 -n -p synth 0.7 pl G6 pl D7 delay 0 0.11 remix - gain -8" \
        "${FX[@]}" "$1" reverb 25 fade q 0 0.7 0.3 norm -3
}

# Passing a portal: a rising, wobbling shimmer over a swirl of air.
fx_portal() {
    "${SOX[@]}" -m "|$N synth 0.8 sine 240/1300 synth 0.8 sine amod 14 fade q 0.05 0.8 0.45" \
        "|$N synth 0.8 sine 480/2600 fade q 0.05 0.8 0.5 gain -10" \
        "|$N synth 0.8 pinknoise highpass 1500 fade q 0.3 0.8 0.45 gain -12" \
        "${FX[@]}" "$1" phaser 0.8 0.74 3 0.4 0.5 -t reverb 30 norm -3
}

# The blob dies: a sad, wobbling bloop falling away after a squish.
fx_bubl_deal() {
    "${SOX[@]}" -m "|$N synth 0.75 sine 700/70 tremolo 24 60 fade q 0.005 0.75 0.4" \
        "|$N synth 0.18 brownnoise lowpass 1500 fade q 0.002 0.18 0.16 gain -2" \
        "${FX[@]}" "$1" norm -2
}

# A star coin: a sparkling high ding.
fx_star() {
    "${SOX[@]}" -r 44100 -c 3 -n "${FX[@]}" "$1" \
        synth 0.55 sine E6 sine B6 pl E7 delay 0 0.05 0.09 remix - tremolo 30 20 \
        reverb 30 fade q 0.001 0.55 0.45 norm -3
}

# The shop refuses: a dull, low double knock.
fx_lock() {
    "${SOX[@]}" "|$N synth 0.09 tri 196 overdrive 6 lowpass 900 fade q 0.002 0.09 0.07" \
        "|$N trim 0 0.03" \
        "|$N synth 0.14 tri 147 overdrive 6 lowpass 800 fade q 0.002 0.14 0.12" \
        "${FX[@]}" "$1" norm -5
}

# The shop opens an item: a quick cheerful run up to a chord.
fx_open_item() {
    "${SOX[@]}" -r 44100 -c 6 -n "${FX[@]}" "$1" \
        synth 0.9 tri G4 tri B4 tri D5 pl G5 pl B5 pl D6 delay 0 0.07 0.14 0.21 0.23 0.25 remix - \
        lowpass 5000 reverb 30 fade q 0.002 0.9 0.5 norm -3
}

# The world flips: a jet-like whoosh that sweeps down.
fx_flip_world() {
    "${SOX[@]}" -m "|$N synth 0.7 pinknoise flanger 2 6 0 80 1.4 sine fade q 0.2 0.7 0.4" \
        "|$N synth 0.7 sine 900/160 fade q 0.05 0.7 0.5 gain -9" \
        "${FX[@]}" "$1" lowpass 6000 norm -3
}

# --- Music: mono 44.1 kHz Ogg Vorbis, a pad, an arpeggio and a bass per bar ----------------------------------

# bar SECONDS "PAD NOTES" "ARP NOTES (8)" BASS FILE
bar() {
    local len="$1" pad="$2" arp="$3" bass="$4" file="$5"
    local e half
    e=$(awk -v l="$len" 'BEGIN { printf "%.4f", l / 8 }')
    half=$(awk -v l="$len" 'BEGIN { printf "%.4f", l / 2 }')
    local padspec="" arpspec="" delays="" i=0 n
    for n in $pad; do padspec+=" tri $n"; done
    for n in $arp; do
        arpspec+=" pl $n"
        delays+=" $(awk -v e="$e" -v i="$i" 'BEGIN { printf "%.4f", e * i }')"
        i=$((i + 1))
    done
    local np
    np=$(wc -w <<<"$pad")
    "${SOX[@]}" -m \
        "|sox -R -V1 -r 44100 -c $np -n -p synth $len$padspec remix - lowpass 1400 fade h 0.35 $len 0.5 gain -15" \
        "|sox -R -V1 -r 44100 -c 8 -n -p synth $len$arpspec delay$delays remix - lowpass 4500 trim 0 $len fade t 0 $len 0.04 gain -9" \
        "|sox -R -V1 -r 44100 -c 2 -n -p synth $len pl $bass pl $bass delay 0 $half remix - lowpass 500 fade t 0 $len 0.05 gain -4" \
        -b 16 "$file" </dev/null  # keep sox off the bar list that track() reads from stdin
}

# track FILE SECONDS_PER_BAR then lines of "PAD|ARP|BASS", one per bar.
track() {
    local file="$1" len="$2"
    local dir
    dir=$(mktemp -d "$out/.music.XXXXXX")
    local bars=() i=0 pad arp bass
    while IFS='|' read -r pad arp bass; do
        [ -n "$pad" ] || continue
        bar "$len" "$pad" "$arp" "$bass" "$dir/$i.wav"
        bars+=("$dir/$i.wav")
        i=$((i + 1))
    done
    # The fade's end is given explicitly: with "0" (the end) and norm together, sox halves the output.
    local total
    total=$(awk -v l="$len" -v n="$i" 'BEGIN { printf "%.4f", l * n }')
    "${SOX[@]}" "${bars[@]}" -r 44100 -c 1 -C 4 "$file" highpass 35 reverb 40 50 80 fade q 0.3 "$total" 1.5 norm -3
    rm -rf "$dir"
}

# Calm and bright: C Am F G, twice.
music_drift() {
    track "$1" 2.8 <<'EOF'
C4 E4 G4|C4 G4 C5 E5 G5 E5 C5 G4|C2
A3 C4 E4|A3 E4 A4 C5 E5 C5 A4 E4|A1
F3 A3 C4|F4 A4 C5 F5 A5 F5 C5 A4|F2
G3 B3 D4|G4 B4 D5 G5 B5 G5 D5 B4|G2
C4 E4 G4|E5 C5 G4 C5 E5 G5 E5 C5|C2
A3 C4 E4|C5 A4 E4 A4 C5 E5 C5 A4|A1
F3 A3 C4|A4 F4 C5 F5 A5 C6 A5 F5|F2
G3 B3 D4|B4 G4 D5 G5 B5 D6 B5 G5|G2
EOF
}

# Dreamy sevenths: Dm7 G7 Cmaj7 Am7, twice.
music_float() {
    track "$1" 3.0 <<'EOF'
D4 F4 A4 C5|D4 A4 C5 F5 A5 F5 C5 A4|D2
G3 B3 D4 F4|G4 B4 D5 F5 B5 F5 D5 B4|G1
C4 E4 G4 B4|C5 E5 G5 B5 G5 E5 B4 G4|C2
A3 C4 E4 G4|A4 C5 E5 G5 E5 C5 G4 E4|A1
D4 F4 A4 C5|F5 D5 A4 D5 F5 A5 F5 C5|D2
G3 B3 D4 F4|B4 G4 D5 G5 B5 D6 B5 F5|G1
C4 E4 G4 B4|E5 C5 G4 C5 E5 G5 B5 G5|C2
A3 C4 E4 G4|C5 A4 E4 A4 C5 E5 G5 E5|A1
EOF
}

# Lively: Em C G D, twice, quicker.
music_bounce() {
    track "$1" 2.4 <<'EOF'
E4 G4 B4|E4 B4 E5 G5 B5 G5 E5 B4|E2
C4 E4 G4|C5 G4 C5 E5 G5 E5 C5 G4|C2
G3 B3 D4|G4 D5 G5 B5 D6 B5 G5 D5|G2
D4 F#4 A4|D5 A4 D5 F#5 A5 F#5 D5 A4|D2
E4 G4 B4|B4 E5 G5 B5 E6 B5 G5 E5|E2
C4 E4 G4|G4 C5 E5 G5 C6 G5 E5 C5|C2
G3 B3 D4|D5 G5 B5 D6 B5 G5 D5 B4|G2
D4 F#4 A4|A4 D5 F#5 A5 F#5 D5 A4 F#4|D2
EOF
}

# Name, recipe. Effects first (quick), then the three tracks in parallel.
effects=(click splash splash_generator end_point check_point portal bubl_deal star lock open_item flip_world)
for name in "${effects[@]}"; do
    make_file "$name.wav" "fx_$name"
done

pids=()
for name in drift float bounce; do
    make_file "music_$name.ogg" "music_$name" &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

# Leftovers of an interrupted run.
rm -rf "$out"/.tmp.* "$out"/.music.* 2>/dev/null || true

# Every file the effect table names must have a recipe here.
table="$src/sounds/effects.json"
if [ -e "$table" ]; then
    missing=0
    for file in $(grep -o '"[^"]*"[[:space:]]*:[[:space:]]*"[^"]*"' "$table" | sed 's/.*:[[:space:]]*"\(.*\)"$/\1/'); do
        if [ ! -e "$2/$file" ]; then
            echo "sounds.sh: $table names $file, which no recipe makes" >&2
            missing=1
        fi
    done
    [ "$missing" -eq 0 ]
fi
