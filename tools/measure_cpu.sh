#!/usr/bin/env bash
# Measures the CPU share of the game's process and of the X server in a real window under Xvfb, idle and in play.
#
# Usage: tools/measure_cpu.sh [GAME] (default build/quorenta), run from anywhere.
# Environment: MEASURE_SECONDS (default 10), MEASURE_ROUNDS (default 1), SDL_AUDIODRIVER (default
# dummy), MEASURE_SHOTS=DIR (screenshots of what was measured, with ImageMagick's import).
# Prints one line per scene and round: the CPU time the game's process (all its threads) and the X
# server used over the window, each and together as a percentage of one core, from the kernel's
# per-thread run times (/proc/PID/task/*/schedstat, nanoseconds). With more than one round each
# scene ends with a "median" line: on a shared or virtual machine runs of the same build differ
# by more than the changes being measured. Needs Xvfb and xdotool.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/lib.sh"
game=${1:-build/quorenta}
case $game in /*) ;; *) game=$root/$game ;; esac
seconds=${MEASURE_SECONDS:-10}
rounds=${MEASURE_ROUNDS:-1}
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

[ -x "$game" ] || { echo "measure_cpu: no game at $game (build it first)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "measure_cpu: Xvfb is not installed" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "measure_cpu: xdotool is not installed" >&2; exit 1; }

work=$(mktemp -d)
on_exit rm -rf "$work"
# A display of our own (tools/lib.sh), stopped after the game.
xvfb_start -dpi 96

game_pid=
clicker_pid=
stop_game() {
    [ -z "$clicker_pid" ] || { kill "$clicker_pid" 2>/dev/null || true; wait "$clicker_pid" 2>/dev/null || true; }
    # The game must be gone before its display: it cannot shut down without the X server.
    if [ -n "$game_pid" ]; then
        kill "$game_pid" 2>/dev/null || true
        i=0
        while kill -0 "$game_pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
        kill -9 "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
}
on_exit stop_game

cd "$root"
"$game" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --pid "$game_pid" | head -n 1)
[ -n "$window" ] || { echo "measure_cpu: the game's window did not appear" >&2; exit 1; }

# Nanoseconds on a CPU of every thread of a process so far.
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
}
measure_once() {
    game_before=$(cpu_ns "$game_pid")
    x_before=$(cpu_ns "$XVFB_PID")
    sleep "$seconds"
    game_after=$(cpu_ns "$game_pid")
    x_after=$(cpu_ns "$XVFB_PID")
    awk -v g="$((game_after - game_before))" -v x="$((x_after - x_before))" -v s="$seconds" -v name="$1" \
        'BEGIN { printf "%-32s game %5.2f %% + X server %5.2f %% = %5.2f %% of one core over %d s\n",
                 name, 100 * g / 1e9 / s, 100 * x / 1e9 / s, 100 * (g + x) / 1e9 / s, s }'
}
measure() {
    round=1
    : >"$work/rounds"
    while [ "$round" -le "$rounds" ]; do
        measure_once "$1" | tee -a "$work/rounds"
        round=$((round + 1))
    done
    if [ "$rounds" -gt 1 ]; then
        # The round whose total is the median (the lower middle one for an even count).
        sort -t= -k2 -n "$work/rounds" | sed -n "$(((rounds + 1) / 2))p" |
            awk -v name="$1" '{ sub(/^.*game/, "game"); printf "%-32s %s (median of %d)\n", name, $0, n }' n="$rounds"
    fi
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
measure "title, idle"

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
# In play, the mouse resting on a hexagon: its outline pulses, nothing else moves but the clock.
xdotool mousemove --window "$window" 430 350
sleep 1
measure "Extra play, mouse resting"
# And a rotation every second.
(while :; do sleep 0.8; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; done) &
clicker_pid=$!
sleep 1
measure "Extra play, a turn a second"
