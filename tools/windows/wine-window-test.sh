#!/usr/bin/env bash
# The Windows game in a real window under Wine and Xvfb: the 640 x 640 window captioned "クォレンタ"
# (or "Quorenta", where Wine's language is not Japanese) shows the same title and, after a click,
# the same credits as the headless runner; a click closes them, and the close button on Wine's
# title bar ends the game with exit status 0.
#
#   tools/windows/wine-window-test.sh GAME-EXE
#
# Needs Xvfb, xdotool, ImageMagick, the native runner build/quorenta-replay, and WINEPREFIX set to a
# prefix of its own (the test switches the prefix's windows to Wine's own title bars).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
source tools/lib.sh
exe=$(realpath "${1:?usage: $0 GAME-EXE}")
wine=${WINE:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-/usr/lib/wine/wineserver}
: "${WINEPREFIX:?set WINEPREFIX to a Wine prefix for this test alone}"
export WINEDEBUG=${WINEDEBUG:--all}
caption="クォレンタ"

work=$(mktemp -d)
on_exit rm -rf "$work"
xvfb_start -dpi 96
game_pid=
stop_game() {
    if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
        kill "$game_pid" 2>/dev/null || true
    fi
    "$wineserver" -k 2>/dev/null || true  # the prefix's own processes, before their display goes
    [ -z "$game_pid" ] || wait "$game_pid" 2>/dev/null || true
}
on_exit stop_game
fail() {
    echo "wine-window-test: $*" >&2
    [ ! -s "$work/game.log" ] || { echo "--- the game's output:" >&2; tail -n 20 "$work/game.log" >&2; }
    exit 1
}

# Wine's desktop process outlives programs for a while and keeps the display it started on: the
# prefix starts afresh on this one.
"$wineserver" -k 2>/dev/null || true
# No window manager: Wine then draws Windows' own frame, title bar and close button.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

# Started from elsewhere, as a shortcut would: the game finds res/ beside the exe itself.
(cd "$work" && SDL_AUDIODRIVER=dummy exec "$wine" "$exe") >"$work/game.log" 2>&1 &
game_pid=$!

window=$(timeout 60 xdotool search --sync --name "^($caption|Quorenta)\$" | head -n 1) || true
[ -n "$window" ] || fail "no window captioned $caption or Quorenta"
# The game speaks the language of Wine's user interface, which follows this machine's locale.
lang=ja
[ "$(xdotool getwindowname "$window")" != Quorenta ] || lang=en
echo "wine-window-test: the game plays in $lang"

# The headless runner's title with the mouse at rest, and its credits opened by a click on the
# credits entry, to compare the window's inside with: in the same language, and with a store of
# its own as the game has one.
printf '0 5 635 0\n9 320 448 1\n10 320 448 0\n11 5 635 0\n' > "$work/clicks.txt"
build/quorenta-replay --input "$work/clicks.txt" --frames 150 --shot "8:$work/title.png" \
    --shot "150:$work/credits-open.png" --lang "$lang" --state "$work/reference-state" >/dev/null
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT of the whole frame
# The frame: equal borders left, right and below, the title bar above.
border=$(( (WIDTH - 640) / 2 ))
top=$(( HEIGHT - 640 - border ))
((border >= 0 && top > border)) || fail "frame ${WIDTH}x$HEIGHT cannot hold a 640 x 640 inside"
echo "wine-window-test: window $window, frame ${WIDTH}x$HEIGHT, inside 640x640 at +$border+$top"

inside() {  # inside NAME: the window's inside as a PNG
    import -display "$DISPLAY" -window "$window" -crop "640x640+$border+$top" +repage "PNG24:$work/$1.png"
}
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]; }
# Waits up to 20 s for the inside to look like (or, with "!", unlike) a picture: a busy machine
# may take a while to draw.
await() {  # await [!] NAME PICTURE
    local want=0
    [ "$1" != "!" ] || { want=1; shift; }
    for _ in $(seq 40); do
        inside "$1"
        if same "$1" "$2"; then (( want == 0 )) && return 0; else (( want == 1 )) && return 0; fi
        sleep 0.5
    done
    return 1
}
move() { xdotool mousemove --window "$window" $((border + $1)) $((top + $2)); }
# The button stays down a few frames, as a player's click does.
click() { move "$1" "$2"; sleep 0.2; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; }

move 5 635
await shown title || fail "the window's title differs from the headless runner's ($(compare -metric AE "$work/shown.png" "$work/title.png" null: 2>&1) pixels)"

click 320 448  # the credits
move 5 635
await credits credits-open || fail "the credits differ from the headless runner's"
sleep 0.5
click 320 320  # any click closes them
move 5 635
await back title || fail "the title after the credits differs from the first"

# The close button, at the right end of the title bar.
xdotool mousemove --window "$window" $((WIDTH - border - 9)) $(( (border + top) / 2 ))
sleep 0.2
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
status=0
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the close button did not end the game"
wait "$game_pid" || status=$?
game_pid=
((status == 0)) || fail "the game ended with status $status"
echo "wine-window-test: caption, size, title picture, credits and the close button all as expected"
