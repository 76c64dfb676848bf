#!/usr/bin/env bash
# Runs the tests of one gtest suite in one process and keeps each test's verdict and output for
# the ctest entry of that test (tests/test_result.sh), so a suite pays the start of a sanitized
# executable once rather than once a test:
#   suite_run.sh RESULTS_DIR EXECUTABLE SUITE
# A test that crashes the process is noted with what it printed, and the tests after it run in a
# new process. When the process fails after every test passed (a leak found at exit), each test
# is run alone so that the fault stays with the test that has it. A test that fails or crashes in
# the shared process has failed; it is run alone once more only to say whether it passes alone.
set -uo pipefail
dir=$1 exe=$2 suite=$3
rm -rf "$dir"
mkdir -p "$dir"

mapfile -t pending < <("$exe" --gtest_list_tests --gtest_filter="$suite.*" |
    awk '/^[^ ]/ { s = $1 } /^  / { print s $1 }')
tests=("${pending[@]}")
if ((${#pending[@]} == 0)); then
    echo "no tests in $suite" >&2
    exit 1
fi

# Splits a run's output into NAME.log and NAME.status (0 passed, 1 failed, 2 crashed). Test
# names hold only letters, digits, '_', '.' and '/'; '/' becomes '%' in file names.
split_log() {
    awk -v dir="$dir" -v rc="$2" '
        function file(name) { gsub("/", "%", name); return dir "/" name }
        function close_test(status) {
            print status > (file(cur) ".status"); close(file(cur) ".status")
            close(file(cur) ".log"); cur = ""
        }
        /^\[ RUN      \] / { cur = $4; print > (file(cur) ".log"); next }
        cur != "" { print >> (file(cur) ".log"); name = $4; sub(/,$/, "", name) }
        cur != "" && name == cur && /^\[       OK \] / { close_test(0) }
        cur != "" && name == cur && /^\[  SKIPPED \] / { close_test(0) }
        cur != "" && name == cur && /^\[  FAILED  \] / { close_test(1) }
        END {
            if (cur != "") {
                print "(the test process ended inside this test with status " rc ")" >> (file(cur) ".log")
                close_test(2)
            }
        }' "$1"
}

batch_failed() {
    local name
    for name in "${pending[@]}"; do
        [[ "$(<"$dir/${name//\//%}.status")" == 0 ]] || return 0
    done
    return 1
}

while ((${#pending[@]} > 0)); do
    filter=$(IFS=:; echo "${pending[*]}")
    "$exe" --gtest_filter="$filter" --gtest_color=no >"$dir/run.log" 2>&1
    rc=$?
    split_log "$dir/run.log" "$rc"
    left=()
    for name in "${pending[@]}"; do
        [[ -f "$dir/${name//\//%}.status" ]] || left+=("$name")
    done
    if ((rc != 0)) && ((${#left[@]} == ${#pending[@]})); then
        # Nothing ran: the process failed before its first test.
        for name in "${pending[@]}"; do
            cp "$dir/run.log" "$dir/${name//\//%}.log"
            echo 2 >"$dir/${name//\//%}.status"
        done
        left=()
    elif ((rc != 0)) && ((${#left[@]} == 0)) && ! batch_failed; then
        # Every test passed and the process still failed, at its exit: find out whose fault it is.
        tail -n 60 "$dir/run.log" >"$dir/exit.log"
        blamed=0
        for name in "${pending[@]}"; do
            f="$dir/${name//\//%}"
            touch "$f.alone"
            if ! "$exe" --gtest_filter="$name" --gtest_color=no >"$f.log" 2>&1; then
                echo 1 >"$f.status"
                blamed=1
            fi
        done
        if ((blamed == 0)); then
            for name in "${pending[@]}"; do
                f="$dir/${name//\//%}"
                { echo "(the tests of $suite passed alone but their shared process failed at exit:)"
                  cat "$dir/exit.log"; } >>"$f.log"
                echo 1 >"$f.status"
            done
        fi
    fi
    pending=("${left[@]}")
done

# A test that failed or crashed in the shared process keeps that verdict: a fault that shows only
# after other tests is still a fault, and a flaky test must not pass on a second try. Its log says
# whether it passes alone, to tell an order fault from a plain one.
for name in "${tests[@]}"; do
    f="$dir/${name//\//%}"
    [[ "$(<"$f.status")" != 0 && ! -f "$f.alone" ]] || continue
    "$exe" --gtest_filter="$name" --gtest_color=no >"$f.alone" 2>&1
    status=$?
    alone=no
    ((status == 0)) && alone=yes
    { echo "(run in one process with the other tests of $suite, which gives the verdict:)"
      cat "$f.log"
      echo "(run alone afterwards, exit status $status; passes alone: $alone)"
      cat "$f.alone"; } >"$f.both"
    mv "$f.both" "$f.log"
done
rm -f "$dir"/*.alone
exit 0
