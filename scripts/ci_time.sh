#!/usr/bin/env bash
# Times CI as a new user meets it: .ci/run on a fresh clone of this repository's HEAD, on two
# cores and without the compiler cache, then prints how long the set-up (packages and configure),
# the build and the tests took:
#   bash scripts/ci_time.sh [CORES]        (CORES for taskset, default 0,1)
# The clone is removed afterwards; the output, each line after its second, is kept in a log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=${1:-0,1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$(mktemp --tmpdir qm-ci-XXXXXX.log)
git clone -q --no-local "$root" "$work/qm"

start=$(date +%s)
set +e
taskset -c "$cores" env CCACHE_DISABLE=1 bash "$work/qm/.ci/run" 2>&1 |
    while IFS= read -r line; do echo "$(($(date +%s) - start)) $line"; done >"$log"
status=${PIPESTATUS[0]}
set -e
end=$(date +%s)

# The build starts with ninja's first step, the tests with ctest's first line.
build=$(awk '$2 ~ /^\[[0-9]+\/[0-9]+\]$/ { print $1; exit }' "$log")
tests=$(awk '$2 == "Test" && $3 == "project" { print $1; exit }' "$log")
build=${build:-$((end - start))}
tests=${tests:-$((end - start))}
echo "set-up $build s, build $((tests - build)) s, tests $((end - start - tests)) s," \
    "total $((end - start)) s on cores $cores; .ci/run exited $status; log: $log"
exit "$status"
