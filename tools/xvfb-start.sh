#!/usr/bin/env bash
# Becomes a private Xvfb display: prints its number once a client can talk to it; the shell's xvfb_start and the window test both start it.
#
#   bash tools/xvfb-start.sh [XVFB OPTION...]
#
# Xvfb picks the first free display number itself and writes it to us (-displayfd), so two
# callers never race for the same one; -noreset keeps it up between clients. Extra options (-dpi
# ...) go to Xvfb. This process becomes the server (exec): its process id is the server's, and
# ending it ends the display. The display's number is the one line on standard output, written
# once the display answers (asked through xdotool, which every caller uses); if it never does,
# the reason goes to standard error and the server is ended.
set -euo pipefail

work=$(mktemp -d)
mkfifo "$work/display"
server=$$
# The watcher, detached from the server to be (no child of its own for it to reap), reports and
# cleans up.
(
    (
        number=
        read -r number <"$work/display" || true
        if ! [[ "$number" =~ ^[0-9]+$ ]]; then
            echo "Xvfb did not start: $(cat "$work/log" 2>/dev/null)" >&2
        else
            for _ in $(seq 100); do
                if DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1; then
                    rm -rf "$work"
                    echo "$number"
                    exit 0
                fi
                sleep 0.1
            done
            echo "Xvfb on :$number does not answer: $(cat "$work/log")" >&2
            kill "$server" 2>/dev/null || true
        fi
        rm -rf "$work"
        exit 1
    ) &
)
exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset "$@" 3>"$work/display" 2>"$work/log"
