#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and with warnings as errors, builds it with gcc as well, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" --test
# A test build configured by an older gcc set-up cannot switch compilers in place: start it anew.
cache="$root/build/test/CMakeCache.txt"
if [[ -f "$cache" ]] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$cache"; then
    rm -rf "$root/build/test"
fi
# clang, so that the fuzz targets (tests/fuzz) share the sanitized libraries of the tests.
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQM_SANITIZE=ON -DQM_WERROR=ON \
    >/dev/null
cmake --build "$root/build/test"
# The play build uses Debian's default gcc, so every target is built with it too, warnings as
# errors, at the -O2 that some of its warnings need; only the sanitized build's tests run. No
# debug information: no warning needs it, and the build is faster without.
cmake -S "$root" -B "$root/build/gcc" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DQM_WERROR=ON \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
    >/dev/null
cmake --build "$root/build/gcc"
cd "$root/build/test"
ctest --output-on-failure -j "$(nproc)" --timeout 600
