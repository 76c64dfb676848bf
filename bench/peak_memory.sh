#!/usr/bin/env bash
# Peak memory of the real game (GNU time's maximum resident set size), each run on its own copy
# of the sample data:
#  - at the title: the Release game in its window on a virtual X server (no sound device) for
#    SECONDS seconds (default 10), then ended;
#  - in the two busiest fights, played by input from their test slots through the play-test
#    driver (headless): the battle machine's (floor 9) and Frea's (floor 10).
# Each figure is printed beside the budget of 40 MB. Usage: bench/peak_memory.sh [BUILD_DIR]
# [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
seconds=${2:-10}
budget_mb=40
for needed in bin/quillmarsh bin/playtest content/game content/saves/d09boss_reach.dat; do
    if [[ ! -e "$build/$needed" ]]; then
        echo "build the game first: cmake --build $build --target game playtest test_saves" >&2
        exit 2
    fi
done
if [[ "${INSIDE_XVFB:-}" != 1 ]]; then
    INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "<what>: <n> MB, budget 40 MB" from a GNU time report.
report() {
    local kb
    kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$2")
    awk -v what="$1" -v kb="$kb" -v budget="$budget_mb" \
        'BEGIN { printf "%s: %.1f MB, budget %d MB\n", what, kb / 1024, budget }'
}

title="$work/title"
cp -r "$build/content/game" "$title"
# The game plays in its executable's folder, so it runs from the copy.
cp "$build/bin/quillmarsh" "$build/bin/EnDe.so" "$title"
# The game is GNU time's own child, so that time measures it; SIGTERM ends it in order after the
# wait.
(cd "$title" && SDL_AUDIODRIVER=dummy exec /usr/bin/time -v -o "$work/title.txt" ./quillmarsh) &
time_pid=$!
sleep "$seconds"
pkill -TERM -P "$time_pid" || true
wait "$time_pid" || true

# name, slot, input script
fights=("the battle machine:d09boss_reach:d09boss_fight.input" "Frea:d10boss_reach:d10boss_fight.input")
for fight in "${fights[@]}"; do
    IFS=: read -r name slot input <<<"$fight"
    dir="$work/$slot"
    cp -r "$build/content/game" "$dir"
    cp "$build/content/saves/$slot.dat" "$dir/save00.dat"
    /usr/bin/time -v -o "$dir.txt" "$build/bin/playtest" --data "$dir" --frames 1000 \
        --input "$root/tests/play/$input" --start-ms 1000 --out "$dir.out" \
        --state "$dir.state" >/dev/null
    if ! grep -q "^enemy " "$dir.state" && ! grep -q "^flag " "$dir.state"; then
        echo "$name's fight did not run: $(head -n 1 "$dir.state")" >&2
        exit 1
    fi
done

grep -E "Maximum resident set size|Elapsed" "$work/title.txt"
report "peak memory at the title (window)" "$work/title.txt"
for fight in "${fights[@]}"; do
    IFS=: read -r name slot input <<<"$fight"
    report "peak memory in $name's fight (headless)" "$work/$slot.txt"
done
