#!/usr/bin/env bash
# The game's code reaches the kit only through kit/kit.h and never includes SDL itself.
set -euo pipefail
root=$1
bad=$(grep -rnP '#include\s*[<"](SDL|kit/(?!kit\.h))' "$root/src" || true)
if [[ -n "$bad" ]]; then
    echo "src/ includes kit internals or SDL:"
    echo "$bad"
    exit 1
fi
