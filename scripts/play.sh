#!/usr/bin/env bash
# Installs what is missing, builds the game and its sample data in Release, and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQM_TESTS=OFF -DQM_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target game
# The game reads and writes relative to the folder that holds its data.
cd "$root/build/release/bin"
exec ./quillmarsh
