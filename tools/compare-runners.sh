#!/usr/bin/env bash
# Plays whole games at every difficulty on the native headless runner and on another runner, and
# checks that both give byte-identical event logs and pixel-identical shots.
#
#   tools/compare-runners.sh [options] -- RUNNER-COMMAND [ARG...]
#
# RUNNER-COMMAND is a command prefix that takes the runner's own options, for example
#   -- /usr/lib/wine/wine64 build-windows/runner/quorenta-replay.exe
#   -- node --no-experimental-fetch build-web/quorenta-replay.js
# Both runners start in the repository root (where res/ is) and get paths relative to it when the
# work folder lies inside it.
#
# Options:
#   --seed N            QUORENTA_SEED for both runs (default 90210)
#   --difficulties LIST which difficulties, digits 0-3 (default 0123)
#   --every K           a shot every K frames, besides those around each phase change (default 4)
#   --work DIR          where scripts, shots and logs go (default build/compare-runners); emptied first
#   --native PATH       the native runner (default build/quorenta-replay)
#   --check PATH        the helper that writes the scripts (default build/quorenta-runner-check)
#   --lang ja|en        the language both runners play (default ja)
#   --keep              keep the shots of identical runs (they are removed otherwise)
#
# Exit status 0 when everything matched, 1 on the first difference (the first differing frame and
# pixel are printed), 2 on a usage error or a runner that failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seed=90210
difficulties=0123
every=4
work=build/compare-runners
native=build/quorenta-replay
check=build/quorenta-runner-check
keep=0
lang=ja
usage() {
    sed -n '2,/^set -euo/p' "$0" | sed -e '/^set -euo/d' -e 's/^# \{0,1\}//' >&2
    exit 2
}
while (($#)); do
    case "$1" in
        --seed) seed=${2:?}; shift 2 ;;
        --difficulties) difficulties=${2:?}; shift 2 ;;
        --every) every=${2:?}; shift 2 ;;
        --work) work=${2:?}; shift 2 ;;
        --native) native=${2:?}; shift 2 ;;
        --check) check=${2:?}; shift 2 ;;
        --lang) lang=${2:?}; shift 2 ;;
        --keep) keep=1; shift ;;
        --) shift; break ;;
        *) usage ;;
    esac
done
(($#)) || usage
[[ "$difficulties" =~ ^[0-3]+$ ]] || usage
[[ "$lang" =~ ^(ja|en)$ ]] || usage
other=("$@")
for tool in "$native" "$check"; do
    [ -x "$tool" ] || { echo "compare-runners: $tool is missing (build it first)" >&2; exit 2; }
done

# Paths relative to the repository root where possible: every runner (Wine's, Node's) reads those.
mkdir -p "$work"
work=$(realpath --relative-base="$root" "$work")
rm -rf "${work:?}"/*
"$check" scripts "$seed" "$work/scripts" "$every"

run() {  # run NAME DIFFICULTY COMMAND...: one whole game into $work/NAME/
    local name=$1 d=$2
    shift 2
    local out="$work/$name/game-$d"
    mkdir -p "$out"
    local args=(--input "$work/scripts/game-$d.input" --frames "$(cat "$work/scripts/game-$d.frames")"
                --events "$out/events.txt" --lang "$lang")
    local f
    while read -r f; do args+=(--shot "$f:$out/$f.png"); done < "$work/scripts/game-$d.shots"
    local status=0
    QUORENTA_SEED=$seed "$@" "${args[@]}" > "$out/output.txt" 2>&1 || status=$?
    if ((status != 0)); then
        echo "compare-runners: $name runner failed on difficulty $d (exit status $status):" >&2
        tail -n 20 "$out/output.txt" >&2
        return 2
    fi
}

status=0
for ((i = 0; i < ${#difficulties}; ++i)); do
    d=${difficulties:i:1}
    start=$(date +%s.%N)
    # The two runs share nothing, so they run side by side.
    run native "$d" "$native" & native_pid=$!
    other_status=0
    run other "$d" "${other[@]}" || other_status=$?
    native_status=0
    wait "$native_pid" || native_status=$?
    ((native_status == 0 && other_status == 0)) || exit 2

    n="$work/native/game-$d"
    o="$work/other/game-$d"
    if ! cmp -s "$n/events.txt" "$o/events.txt"; then
        echo "difficulty $d: event logs differ ($n/events.txt, $o/events.txt); first difference:"
        { diff "$n/events.txt" "$o/events.txt" || true; } | head -n 6
        status=1
    fi
    shots=0
    while read -r f; do
        shots=$((shots + 1))
        [ -f "$o/$f.png" ] || { echo "difficulty $d: frame $f: no shot from the other runner"; status=1; break; }
        # Identical bytes are identical pixels; otherwise decode both and compare pixels.
        cmp -s "$n/$f.png" "$o/$f.png" && continue
        if ! why=$("$check" same-pixels "$n/$f.png" "$o/$f.png"); then
            echo "difficulty $d: frame $f differs: $why"
            echo "  shots: $n/$f.png $o/$f.png"
            status=1
            break
        fi
    done < "$work/scripts/game-$d.shots"
    ((status == 0)) || exit 1
    frames=$(cat "$work/scripts/game-$d.frames")
    awk -v d="$d" -v f="$frames" -v s="$shots" -v t0="$start" -v t1="$(date +%s.%N)" 'BEGIN {
        printf "difficulty %d: %d frames, %d shots and the event log identical (%.1f s)\n", d, f, s, t1 - t0 }'
    ((keep)) || rm -f "$n"/*.png "$o"/*.png
done
exit $status
