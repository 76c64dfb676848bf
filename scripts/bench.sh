#!/usr/bin/env bash
# Retakes every figure of the README's Performance table: installs what is missing, builds Release
# with the benchmarks in build/bench, runs each benchmark the way the README quotes it (the
# whole-game frames pinned to one core, BENCH_CORE, default 0) and bench/peak_memory.sh, and ends
# with every frame and memory figure beside its budget and in copies of the 800 x 600 frame.
# A benchmark that fails is named at the end and the script exits 1, after running the others.
# Google Benchmark runs report the median of 5 repetitions (BENCHMARK_REPETITIONS changes it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" --test
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=ON \
    >/dev/null
cmake --build "$build"

export BENCHMARK_REPETITIONS=${BENCHMARK_REPETITIONS:-5}
export BENCHMARK_REPORT_AGGREGATES_ONLY=${BENCHMARK_REPORT_AGGREGATES_ONLY:-true}
core=${BENCH_CORE:-0}
# Each benchmark writes its fixtures in a folder of its own (mkdtemp under the temporary folder),
# removed when it ends, never into the checkout; this temporary folder holds the runs' outputs.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# What the README quotes, in its order: "pin" runs on the one core, "-" on any.
runs=(
    "- store_load_bench"
    "- script_run_bench"
    "- base_command_bench"
    "pin field_frame_bench"
    "pin jam_room_frame_bench"
    "pin boss_frame_bench machine"
    "pin boss_frame_bench frea"
    "pin evil_spirit_frame_bench"
    "pin ending_frame_bench"
    "- title_frame_bench"
    "- kit_frame_bench"
    "- archive_bench"
    "- root_map_bench"
)
failed=()
for run in "${runs[@]}"; do
    read -r pin exe args <<<"$run"
    label="$exe${args:+ $args}"
    command=("$build/bin/$exe")
    if [[ -n "$args" ]]; then
        command+=("$args")
    fi
    if [[ "$pin" == pin ]]; then
        command=(taskset -c "$core" "${command[@]}")
        echo "== $label (on core $core)"
    else
        echo "== $label"
    fi
    if ! "${command[@]}" 2>&1 | tee "$work/${label// /_}.out"; then
        failed+=("$label")
    fi
done
# A benchmark added to bench/ but not to this list still runs.
for exe in "$build"/bin/*_bench; do
    name=$(basename "$exe")
    if ! printf '%s\n' "${runs[@]}" | grep -q " $name\( \|\$\)"; then
        echo "== $name (not quoted in the README)"
        "$exe" || failed+=("$name")
    fi
done
echo "== bench/peak_memory.sh"
if ! bash "$root/bench/peak_memory.sh" "$build" 2>&1 | tee "$work/peak_memory.out"; then
    failed+=("peak_memory.sh")
fi

echo
echo "== figures, budgets and frame copies"
for run in "${runs[@]}"; do
    read -r _ exe args <<<"$run"
    label="$exe${args:+ $args}"
    # "<what>: <ms> ms (median of <n> frames), budget <b> ms, <k> frame copies"
    sed -nE "s/^[^:]+: ([0-9.]+) ms \(median of [0-9]+ frames\), budget ([0-9.]+) ms, ([0-9.]+) frame copies\$/$label: \\1 ms, budget \\2 ms, \\3 frame copies/p" \
        "$work/${label// /_}.out" 2>/dev/null || true
done
grep -h "^frame copy" "$work"/*_bench*.out 2>/dev/null | head -n 1 || true
grep -h "^peak memory" "$work/peak_memory.out" || true
if ((${#failed[@]} > 0)); then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi
