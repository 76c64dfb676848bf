#!/usr/bin/env bash
# Regenerates the README's screenshot: the title screen as the play-test driver sees it at frame
# 60 (the title map with its loading finished), on the generated sample data, at half size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" --test
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=OFF \
    >/dev/null
cmake --build "$build" --target game playtest
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/content/game" "$work/data"
"$build/bin/playtest" --data "$work/data" --frames 60 --shot-every 60 --out "$work/out"
mkdir -p "$root/docs"
# Half size, no time stamps, so the file stays small and only changes when the picture does.
convert "$work/out/frame_00060.png" -resize 50% -strip "$root/docs/title.png"
echo "wrote docs/title.png"
