#!/usr/bin/env bash
# A fuzz target's run leaves nothing in the temporary folder: neither a replay of its corpus that
# ends normally nor a run that ends on a finding libFuzzer reports (a deadly signal, as a crash in
# the target would raise). A run started with stdin and stdout closed keeps its folder while it
# runs, though libFuzzer puts /dev/null over its stdout and a line is written there.
#   work_folder_removed.sh EXECUTABLE CORPUS
set -euo pipefail
exe=$1 corpus=$2
work=$(mktemp -d)
pid=
# A run the script gives up on is not left fuzzing.
trap 'if [[ -n "$pid" ]]; then kill -KILL "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
tmp=$work/tmp
mkdir "$tmp" "$work/found" "$work/artifacts"

# Waits up to ten seconds for the temporary folder to be empty; lists what is left otherwise.
empty_soon() {
    for ((i = 0; i < 100; i++)); do
        if [[ -z "$(ls -A "$tmp")" ]]; then
            return 0
        fi
        sleep 0.1
    done
    echo "$1 left in the temporary folder: $(ls -A "$tmp")"
    return 1
}

if ! TMPDIR=$tmp "$exe" -runs=0 "$corpus" >"$work/replay.log" 2>&1; then
    cat "$work/replay.log"
    echo "the replay failed"
    exit 1
fi
# A normal exit removes the folder before the process has ended.
if [[ -n "$(ls -A "$tmp")" ]]; then
    echo "the replay left in the temporary folder: $(ls -A "$tmp")"
    exit 1
fi

TMPDIR=$tmp "$exe" -artifact_prefix="$work/artifacts/" -close_fd_mask=1 "$work/found" "$corpus" \
    <&- >&- 2>"$work/run.log" &
pid=$!
# Once the seeds have run, the work folder is in use.
for ((i = 0; i < 600; i++)); do
    if grep -q "INITED" "$work/run.log"; then
        break
    fi
    sleep 0.1
done
# The closed stdout's number is free for the pipe that keeps the folder: neither the /dev/null
# put over it nor a line on it may end the pipe.
echo line >"/proc/$pid/fd/1" 2>/dev/null || true
sleep 1
if [[ -z "$(ls -A "$tmp")" ]]; then
    echo "the run's folder was removed while it ran (its stdout: $(readlink "/proc/$pid/fd/1"))"
    exit 1
fi
kill -ABRT "$pid"
wait "$pid" || true
pid=
if ! grep -q "deadly signal" "$work/run.log"; then
    cat "$work/run.log"
    echo "the run did not end on a finding"
    exit 1
fi
empty_soon "the run that ended on a finding"
