#!/usr/bin/env bash
# Runs every fuzz target of the test build (build/test, made by scripts/test.sh) for SECONDS
# each, from its seed corpus, JOBS at a time (default: half the cores, at least 1):
#   bash scripts/fuzz.sh SECONDS [JOBS]
# New inputs are kept in build/test/fuzz/found/<target> and used again by the next run; a crash,
# time-out or out-of-memory leaves its input in build/test/fuzz/artifacts/ and fails the script.
# Each target's output is in build/test/fuzz/logs/<target>.log; the summary gives executions per
# second and coverage (libFuzzer's cov: edges and ft: features) per target.
#
# ctest runs one target with: fuzz.sh --one EXECUTABLE CORPUS SECONDS (new inputs are dropped).
# A target run by hand needs absolute paths: it works in a temporary folder of its own.
set -euo pipefail

# One target: libFuzzer writes new inputs into the first folder and reads the seeds from the
# others. A single input running over 10 s or 2 GiB counts as a failure.
run_one() {
  local exe=$1 found=$2 corpus=$3 seconds=$4 artifacts=$5
  mkdir -p "$found" "$artifacts"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$exe" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$(basename "$exe")-" \
    "$found" "$corpus"
}

if [[ "${1:-}" == "--one" ]]; then
  exe=$2 corpus=$3 seconds=$4
  found=$(mktemp -d)
  trap 'rm -rf "$found"' EXIT
  run_one "$exe" "$found" "$corpus" "$seconds" "$(dirname "$corpus")/../artifacts"
  exit
fi

seconds=${1:?usage: fuzz.sh SECONDS [JOBS]}
jobs=${2:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/test
if [[ ! -f "$build/fuzz/targets.txt" ]]; then
  echo "no fuzz targets in $build: run scripts/test.sh first" >&2
  exit 1
fi
cmake --build "$build"
logs=$build/fuzz/logs
mkdir -p "$logs"

export -f run_one
failed=0
while read -r name exe corpus; do
  echo "$name $exe $corpus"
done <"$build/fuzz/targets.txt" |
  xargs -P "$jobs" -L 1 bash -c 'run_one "$1" "'"$build"'/fuzz/found/$0" "$2" '"$seconds"' \
    "'"$build"'/fuzz/artifacts" >"'"$logs"'/$0.log" 2>&1 || echo "$0 failed"' || failed=1

printf '%-22s %12s %8s %8s %s\n' target exec/s cov ft result
while read -r name exe corpus; do
  log=$logs/$name.log
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  done_line=$(grep -aE '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
  result=ok
  if grep -aqE '^==[0-9]+==ERROR|^SUMMARY|ALARM: working on the last Unit|out-of-memory|deadly signal' "$log"; then
    result=FAILED
    failed=1
  fi
  printf '%-22s %12s %8s %8s %s\n' "$name" "${rate:--}" "${cov:--}" "${ft:--}" "$result"
done <"$build/fuzz/targets.txt"
exit "$failed"
