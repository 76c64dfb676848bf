#!/usr/bin/env bash
# The command of one gtest test's ctest entry:
#   test_result.sh RESULTS_DIR EXECUTABLE --gtest_filter=SUITE.NAME [ARGS...]
# It reports the verdict and output that tests/suite_run.sh kept for the test in this ctest run,
# once, and runs the test alone when there is none (the suite's run was left out, or is stale).
# Any other command line (the test list at build time) goes straight to the executable.
set -uo pipefail
dir=$1 exe=$2
shift 2
filter=${1:-}
if [[ "$filter" != --gtest_filter=* ]]; then
    exec "$exe" "$@"
fi
name=${filter#--gtest_filter=}
f="$dir/${name%%.*}/${name//\//%}"
if [[ -f "$f.status" && "$f.status" -nt "$exe" ]]; then
    status=$(<"$f.status")
    cat "$f.log"
    rm -f "$f.status" "$f.log"
    exit "$status"
fi
exec "$exe" "$@"
