#!/usr/bin/env bash
# Peak memory of the real game at the title: the Release game on a copy of the sample data, in
# its window on a virtual X server (no sound device), measured by GNU time over SECONDS seconds
# (default 10), then ended. Usage: bench/peak_memory.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
seconds=${2:-10}
if [[ ! -x "$build/bin/quillmarsh" || ! -d "$build/content/game" ]]; then
    echo "build the game first: cmake --build $build --target game" >&2
    exit 2
fi
if [[ "${INSIDE_XVFB:-}" != 1 ]]; then
    INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/content/game"/. "$work"
# The game plays in its executable's folder, so it runs from the copy.
cp "$build/bin/quillmarsh" "$build/bin/EnDe.so" "$work"
cd "$work"
# The game is GNU time's own child, so that time measures it; SIGTERM ends it in order after the
# wait.
SDL_AUDIODRIVER=dummy /usr/bin/time -v -o "$work/time.txt" "$work/quillmarsh" &
time_pid=$!
sleep "$seconds"
pkill -TERM -P "$time_pid" || true
wait "$time_pid" || true
grep -E "Maximum resident set size|Elapsed|Percent of CPU|User time|System time" "$work/time.txt"
peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
echo "peak memory at the title: $((peak_kb / 1024)) MB"
