#!/usr/bin/env bash
# Retakes the figures of the README's Performance table: installs what is missing, builds Release
# with the benchmarks and runs every benchmark that bench/ defines, one after the other (each
# executable named *_bench, then each driver script bench/*.sh, which gets the build folder).
# Google Benchmark runs report the median of 5 repetitions (BENCHMARK_REPETITIONS changes it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=ON \
    >/dev/null
cmake --build "$build"

export BENCHMARK_REPETITIONS=${BENCHMARK_REPETITIONS:-5}
export BENCHMARK_REPORT_AGGREGATES_ONLY=${BENCHMARK_REPORT_AGGREGATES_ONLY:-true}
# Benchmarks write their fixtures into a temporary folder, never into the checkout.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
shopt -s nullglob
ran=0
for exe in "$build"/bin/*_bench; do
    [[ -x "$exe" ]] || continue
    echo "== $(basename "$exe")"
    "$exe"
    ran=$((ran + 1))
done
for driver in "$root"/bench/*.sh; do
    echo "== $(basename "$driver")"
    bash "$driver" "$build"
    ran=$((ran + 1))
done
if ((ran == 0)); then
    echo "no benchmarks found in $build/bin or bench/" >&2
    exit 1
fi
