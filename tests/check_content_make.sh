#!/usr/bin/env bash
# The sample data must build under CMake's default generator (Unix Makefiles) as under Ninja, so
# that a plain `cmake -S . -B build && cmake --build build` works. Make cannot take some file
# names as prerequisites ("a(b)" is an archive member to it), and says so only when it reaches
# the data step, late in a long build.
#   tree SOURCE CMAKE: configures SOURCE with Unix Makefiles in a folder of its own (the game
#     only) and asks make for the plan of the data step and of the test slots, as a dry run.
#   fixture SOURCE CMAKE: a small project over a content folder with such names, built with make:
#     it builds, a second build does nothing, an edit of such a file builds once more, and a name
#     CMake cannot list is refused at configure time, named.
set -euo pipefail
mode=$1 source=$2 cmake=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [[ $mode == tree ]]; then
    if ! "$cmake" -S "$source" -B "$work/build" -G "Unix Makefiles" -DQM_TESTS=OFF -DQM_BENCH=OFF \
        >"$work/configure.log" 2>&1; then
        cat "$work/configure.log" >&2
        fail "the tree does not configure with Unix Makefiles"
    fi
    cd "$work/build"
    for target in content test_saves; do
        plan=$(find . -path "*/CMakeFiles/$target.dir/build.make")
        [[ -n $plan ]] || fail "no make rules for $target"
        # The tools are not built: taken as built, so only the file names are tried.
        if ! make -n -o bin/qmcontent -o bin/qmdata -f "$plan" "${plan%/build.make}/build" \
            >"$work/plan.log" 2>&1; then
            tail -n 3 "$work/plan.log" >&2
            fail "make cannot build $target from the files in content/"
        fi
    done
    echo "the data step and the test slots build under make"
    exit 0
fi

[[ $mode == fixture ]] || fail "usage: $0 tree|fixture SOURCE CMAKE"
project=$work/project
mkdir -p "$project/content/sub" "$project/content/saves"
printf 'one\n' >"$project/content/x(y)"
printf 'one\n' >"$project/content/a:b"
printf 'one\n' >"$project/content/sub/悪霊(アクション)"
printf 'one\n' >"$project/content/plain"
printf 'one\n' >"$project/content/saves/s(1)"
cat >"$project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(fixture NONE)
include("$source/cmake/ContentDepends.cmake")
qm_content_depends(sources \${CMAKE_SOURCE_DIR}/content EXCLUDE saves)
add_custom_command(OUTPUT \${CMAKE_BINARY_DIR}/built.stamp
    COMMAND sh -c "echo built >>\${CMAKE_BINARY_DIR}/runs"
    COMMAND \${CMAKE_COMMAND} -E touch \${CMAKE_BINARY_DIR}/built.stamp
    DEPENDS \${sources}
    VERBATIM)
add_custom_target(content ALL DEPENDS \${CMAKE_BINARY_DIR}/built.stamp)
EOF
build=$work/build
runs() { wc -l <"$build/runs" 2>/dev/null || echo 0; }
make_once() {
    make -C "$build" >"$work/make.log" 2>&1 || { cat "$work/make.log" >&2; fail "make failed"; }
}
"$cmake" -S "$project" -B "$build" -G "Unix Makefiles" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; fail "the fixture does not configure"; }
make_once
[[ $(runs) == 1 ]] || fail "the first build ran the data step $(runs) times"
make_once
[[ $(runs) == 1 ]] || fail "a second build ran the data step again"
expected=1
for name in "x(y)" "a:b" "sub/悪霊(アクション)" plain; do
    printf 'two\n' >>"$project/content/$name"
    make_once
    make_once
    expected=$((expected + 1))
    [[ $(runs) == "$expected" ]] || fail "an edit of $name gave $(runs) runs in all, not $expected"
done
printf 'two\n' >>"$project/content/saves/s(1)"
make_once
[[ $(runs) == "$expected" ]] || fail "an edit of the excluded saves/s(1) ran the data step"

for bad in "a;b" 'b\c'; do
    touch "$project/content/$bad"
    rm -rf "$work/refused"
    if "$cmake" -S "$project" -B "$work/refused" -G "Unix Makefiles" >"$work/refused.log" 2>&1; then
        fail "content/$bad was not refused at configure time"
    fi
    # A backslash comes back from CMake's file search as a slash.
    shown=${bad//\\//}
    grep -qF "content/$shown: CMake cannot list" "$work/refused.log" ||
        { cat "$work/refused.log" >&2; fail "the refusal does not name content/$bad"; }
    rm -f "$project/content/$bad"
done
echo "odd names build once under make, and names CMake cannot list are refused"
