#!/usr/bin/env bash
# Regenerates the README's pictures on the generated sample data with the play-test driver:
# docs/title.png, the title at frame 60 (its loading finished) at half size; the strip
# docs/path/*.png, the gates of the whole path that tests/play/whole_path.input plays (the same
# script play.WholePathPlay checks), at a quarter size; and the strip docs/dungeon/*.png, the
# dungeon's gates from the inputs the play tests run (a floor and a fight of the whole-game
# replay, four bosses mid-fight from their slots, the core and the ending), at a quarter size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" --test
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=OFF \
    >/dev/null
cmake --build "$build" --target game playtest test_saves
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/content/game" "$work/title"
"$build/bin/playtest" --data "$work/title" --frames 60 --shot-every 60 --out "$work/out"
mkdir -p "$root/docs"
# No time stamps, so a file only changes when its picture does.
convert "$work/out/frame_00060.png" -resize 50% -strip "$root/docs/title.png"
echo "wrote docs/title.png"

input="$root/tests/play/whole_path.input"
last=$(awk '$2 == "shot" { f = $1 } END { print f }' "$input")
cp -r "$build/content/game" "$work/path"
"$build/bin/playtest" --data "$work/path" --frames $((last + 1)) --input "$input" \
    --start-ms 1000 --out "$work/path-out"
# The game writes its log only when it has something to say.
if [[ -f "$work/path-out/gamelog.txt" ]] && grep -q "error:" "$work/path-out/gamelog.txt"; then
    grep "error:" "$work/path-out/gamelog.txt" >&2
    exit 1
fi
rm -rf "$root/docs/path"
mkdir -p "$root/docs/path"
for gate in 01_title 02_opening 07_sign 09_bought 11_box_open 12_herb 13_saved 16_loaded; do
    convert "$work/path-out/$gate.png" -resize 25% -strip "$root/docs/path/$gate.png"
done
echo "wrote docs/path/"

# Prints "FRAME NAME" for each shot of an input script, its "+N" frames made absolute (after
# "+N KEY press xK" the next line counts from the last of the K presses).
shot_frames() {
    awk '{ sub(/#.*/, "") } NF < 3 { next }
        { frame = ($1 ~ /^\+/) ? prev + substr($1, 2) : $1 + 0; prev = frame
          if ($3 == "press" && $4 ~ /^x/) prev = frame + (substr($4, 2) - 1) * substr($1, 2)
          if ($2 == "shot") print frame, $3 }' "$1"
}

# Plays INPUT (from the slot SLOT, or a new game for "-") in a fresh copy of the game's folder
# up to its last shot, with a shot OUT taken N frames after each of its shots given as
# "SHOT+N:OUT" (the moments worth showing fall between the gates the tests check); the shots go
# to $work/NAME-out.
play_input() {
    local name=$1 slot=$2
    shift 2
    local input="$root/tests/play/$name.input" copy="$work/$name.input" last
    cp "$input" "$copy"
    for extra in "$@"; do
        local at=${extra%%:*}
        local base
        base=$(shot_frames "$input" | awk -v s="${at%%+*}" '$2 == s { print $1 }')
        [[ -n "$base" ]] || { echo "no shot ${at%%+*} in $input" >&2; exit 1; }
        echo "$((base + ${at#*+})) shot ${extra#*:}" >>"$copy"
    done
    last=$(shot_frames "$copy" | sort -n | tail -n 1 | cut -d' ' -f1)
    cp -r "$build/content/game" "$work/$name"
    if [[ "$slot" != - ]]; then
        cp "$build/content/saves/$slot.dat" "$work/$name/save00.dat"
    fi
    "$build/bin/playtest" --data "$work/$name" --frames $((last + 1)) --input "$copy" \
        --start-ms 1000 --out "$work/$name-out"
    if [[ -f "$work/$name-out/gamelog.txt" ]] && grep -q "error:" "$work/$name-out/gamelog.txt"; then
        grep "error:" "$work/$name-out/gamelog.txt" >&2
        exit 1
    fi
}

play_input whole_game - 08_d01+52:d01_fight
play_input d04boss_fight d04boss_reach 1_boss_moves+262:gargoyle
play_input d08boss_fight d08boss_reach 1_boss_moves+99:spirit
play_input d09boss_fight d09boss_reach 1_boss_moves+114:machine
play_input d10boss_ending d10boss_reach 1_boss_moves+70:frea
rm -rf "$root/docs/dungeon"
mkdir -p "$root/docs/dungeon"
for shot in whole_game/08_d01:1_floor whole_game/d01_fight:2_fight d04boss_fight/gargoyle:3_gargoyle \
    d08boss_fight/spirit:4_spirit d09boss_fight/machine:5_machine d10boss_ending/frea:6_frea \
    d10boss_ending/5_core_breaks:7_core d10boss_ending/7_caption:8_ending; do
    from=${shot%%:*}
    convert "$work/${from%%/*}-out/${from#*/}.png" -resize 25% -strip \
        "$root/docs/dungeon/${shot#*:}.png"
done
echo "wrote docs/dungeon/"
