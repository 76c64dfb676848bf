#!/usr/bin/env bash
# The game's folders include only downwards:
#   kit <- base <- archive, data <- framework <- script <- ui, world <- characters, enemies,
#   items <- scenes
# (the message window runs scripts, so the interpreter sits below the windows; script commands
# reach windows and the world through the framework's service headers)
# A folder may include itself and the folders of the levels below it, never another folder of
# its own level or one above (so base includes nothing of the game but the kit).
set -euo pipefail
root=$1
status=0

levels=("kit" "base" "archive data" "framework" "script" "ui world" "characters enemies items"
    "scenes")
declare -A level
for i in "${!levels[@]}"; do
    for dir in ${levels[$i]}; do
        level[$dir]=$i
    done
done

# The first folder of every quoted include, beside the folder of the including file.
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)/'
while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    lineno=${rest%%:*}
    text=${rest#*:}
    from=${file#"$root/src/"}
    from=${from%%/*}
    # A match in the shell itself: a sed for each of the thousands of includes took minutes.
    [[ "$text" =~ $include ]] || continue
    to=${BASH_REMATCH[1]}
    [[ "$to" == "$from" ]] && continue
    if [[ -z "${level[$from]+x}" ]]; then
        # Files outside the folders (main.cpp) sit above them all.
        continue
    fi
    if [[ -z "${level[$to]+x}" || ${level[$to]} -ge ${level[$from]} ]]; then
        echo "src/$from may not include $to/: ${file#"$root/"}:$lineno:$text"
        status=1
    fi
done < <(grep -rnE '^\s*#\s*include\s*"[^"/]+/' "$root/src" || true)

# A folder of the game that the levels do not know would escape the check.
for dir in "$root"/src/*/; do
    dir=$(basename "$dir")
    if [[ -z "${level[$dir]+x}" ]]; then
        echo "src/$dir/ has no place in the include levels of tests/check_includes.sh"
        status=1
    fi
done
exit $status
