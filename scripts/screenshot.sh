#!/usr/bin/env bash
# Regenerates the README's pictures on the generated sample data with the play-test driver:
# docs/title.png, the title at frame 60 (its loading finished) at half size, and the strip
# docs/path/*.png, the gates of the whole path that tests/play/whole_path.input plays (the same
# script play.WholePathPlay checks), at a quarter size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" --test
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=OFF \
    >/dev/null
cmake --build "$build" --target game playtest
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
