#!/usr/bin/env bash
# Installs what is missing, builds the game and its sample data in Release, with the data tool
# (qmdata) and the play-test driver (playtest) beside it, and starts the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQM_TESTS=OFF -DQM_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target game qmdata playtest
# The game plays in its own folder, whatever folder it is started from.
exec "$root/build/release/bin/quillmarsh"
