#!/usr/bin/env bash
# Starts the real game (first argument) on a copy of the data folder (second argument) under a
# virtual X server: its window must appear with the caption "Quillmarsh ver1.3.1", Escape must
# show the quit box (checked on a screenshot of the root window), and Enter must end the game
# normally. Exits 77 (skipped) without Xvfb.
set -euo pipefail
game=$(realpath "$1")
data=$(realpath "$2")
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: skipped"
    exit 77
fi

work=$(mktemp -d)
xvfb=""
trap '[[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

# Xvfb picks a free display itself and writes its number once it accepts clients: no display is
# guessed from lock files, as xvfb-run -a does, while other tests start servers of their own.
# -noreset: without it the server resets when its last client leaves, and drops a client that
# connects meanwhile; xdotool's first search can leave just as the game connects.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
xvfb=$!
number=""
read -r number <"$work/display" || true
if [[ -z "$number" ]]; then
    echo "FAIL: Xvfb did not start"
    cat "$work/xvfb.log"
    exit 1
fi
export DISPLAY=":$number"

# The game plays in the folder that holds it: copy it there with the encoder library beside it.
mkdir "$work/game"
cp -r "$data"/. "$work/game"
cp "$game" "$(dirname "$game")/EnDe.so" "$work/game"
game="$work/game/$(basename "$game")"
cd "$work/game"
fail() {
    echo "FAIL: $*"
    [[ -f gamelog.txt ]] && cat gamelog.txt
    echo "Xvfb on $DISPLAY said:"
    cat "$work/xvfb.log"
    kill "$pid" 2>/dev/null || true
    exit 1
}

SDL_AUDIODRIVER=dummy "$game" &
pid=$!

# The window's id and geometry (X, Y, WIDTH, HEIGHT) once it is shown; win stays empty while
# there is none or it vanished before it could be measured.
find_window() {
    local id geometry
    id=$(xdotool search --onlyvisible --name '^Quillmarsh ver1\.3\.1$' 2>/dev/null | head -n 1 ||
        true)
    win=""
    if [[ -n "$id" ]] && geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null); then
        eval "$geometry"
        win=$id
    fi
}
win=""
for _ in $(seq 1 150); do
    find_window
    [[ -n "$win" ]] && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window appeared"
    sleep 0.2
done
[[ -n "$win" ]] || fail "no window with the caption \"Quillmarsh ver1.3.1\""
[[ "$WIDTH" == 800 && "$HEIGHT" == 600 ]] || fail "window is ${WIDTH}x${HEIGHT}"

# Keys are held for a few frames: the game reads held states once a frame. The window is looked
# up again each time, in case the kit replaced it while starting.
press() {
    find_window
    timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
    xdotool keydown "$1"
    sleep 0.5
    xdotool keyup "$1"
    sleep 0.3
}

# "R,G,B" of a pixel of the game's screen, from the screenshot of the root window.
rgb_at() {
    local at="p{$((X + $1)),$((Y + $2))}"
    convert shot.png -format "%[fx:int(255*$at.r)],%[fx:int(255*$at.g)],%[fx:int(255*$at.b)]" info:
}

# The quit box's white outline runs down x = 2 of the game's screen, its inside is near black.
# The game may still be starting when the window appears, and a loaded machine may draw slowly:
# each Escape is given a few seconds to show the box before the next one, which would toggle it.
outline=""
for _ in 1 2 3; do
    press Escape
    for _ in $(seq 1 20); do
        import -window root shot.png
        outline=$(rgb_at 2 50)
        [[ "$outline" == "255,255,255" ]] && break 2
        sleep 0.25
    done
done
[[ "$outline" == "255,255,255" ]] || fail "quit box outline is $outline, not white"
inside=$(rgb_at 150 36) # between the first two lines of text
[[ "$inside" == "1,1,1" ]] || fail "quit box inside is $inside, not (1, 1, 1)"

for _ in 1 2 3; do
    press Return
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break 2
        sleep 0.2
    done
done
kill -0 "$pid" 2>/dev/null && fail "Enter in the quit box did not end the game"
status=0
wait "$pid" || status=$?
[[ "$status" == 0 ]] || fail "the game exited with $status"
echo "window, quit box and normal end: ok"
