#!/bin/sh
# Measures the CPU share of the game's own process in a real window under Xvfb, at the title and in play.
#
# Usage: tools/measure_cpu.sh [GAME] (default build/quorenta), run from anywhere.
# Environment: MEASURE_SECONDS (default 10), SDL_AUDIODRIVER (default dummy), MEASURE_SHOTS=DIR
# (screenshots of what was measured, with ImageMagick's import).
# Prints one line per scene: the utime + stime the game's process (all its threads) used over
# the window, as a percentage of one core. Needs Xvfb and xdotool.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-build/quorenta}
case $game in /*) ;; *) game=$root/$game ;; esac
seconds=${MEASURE_SECONDS:-10}
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

[ -x "$game" ] || { echo "measure_cpu: no game at $game (build it first)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "measure_cpu: Xvfb is not installed" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "measure_cpu: xdotool is not installed" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
game_pid=
clicker_pid=
cleanup() {
    [ -z "$clicker_pid" ] || kill "$clicker_pid" 2>/dev/null || true
    # The game must be gone before its display: it cannot shut down without the X server.
    if [ -n "$game_pid" ]; then
        kill "$game_pid" 2>/dev/null || true
        i=0
        while kill -0 "$game_pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
        kill -9 "$game_pid" 2>/dev/null || true
    fi
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A display of our own: Xvfb picks a free number and writes it to the pipe.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
read -r number <"$work/display"
export DISPLAY=":$number"

cd "$root"
"$game" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --pid "$game_pid" | head -n 1)
[ -n "$window" ] || { echo "measure_cpu: the game's window did not appear" >&2; exit 1; }

ticks_per_second=$(getconf CLK_TCK)
# utime + stime of the game's process, in clock ticks (fields 14 and 15 of /proc/PID/stat).
cpu_ticks() {
    sed 's/^.*) //' "/proc/$game_pid/stat" | awk '{ print $12 + $13 }'
}
measure() {
    before=$(cpu_ticks)
    sleep "$seconds"
    after=$(cpu_ticks)
    awk -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$seconds" -v name="$1" \
        'BEGIN { printf "%-24s %5.1f %% of one core (%d ticks over %d s)\n", name, 100 * t / hz / s, t, s }'
    if [ -n "${MEASURE_SHOTS:-}" ]; then
        mkdir -p "$MEASURE_SHOTS"
        import -window root "$MEASURE_SHOTS/$(echo "$1" | tr ' ' '_').png" || true
    fi
}
# Presses the left button at a frame point long enough for a frame to see it down.
click() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
}

sleep 2
xdotool mousemove --window "$window" 5 635
measure "title"

click 320 390   # "ゲームスタート"
sleep 1.5
click 256 470   # "Extra"
sleep 1.5
click 160 240   # the first picture
sleep 0.5
click 320 520   # "決定"
sleep 5         # the wipe, the preparation and the opening wipe
click 5 635     # the instructions
sleep 1
# In play: the mouse on a hexagon (its outline pulsing) and a rotation every second.
xdotool mousemove --window "$window" 430 350
(while :; do sleep 0.8; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; done) &
clicker_pid=$!
sleep 1
measure "Extra game in play"
