#!/usr/bin/env bash
# The Windows runner under Wine keeps a game with --state DIR and offers it back as the native runner does: same kept file, same events, same picture.
#
#   tools/windows/wine-keep-test.sh RUNNER-EXE
#
# A test game on "Normal": three moves by keys, then the run ends (an orderly end: the game is
# kept). A second run finds it, answers yes and plays on. Needs the native runner
# build/quorenta-replay and WINEPREFIX.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
runner=${1:?usage: $0 RUNNER-EXE}
wine=${WINE:-/usr/lib/wine/wine64}
: "${WINEPREFIX:?set WINEPREFIX to a Wine prefix}"
export WINEDEBUG=${WINEDEBUG:--all}

# Paths relative to the repository root, where both runners start (Wine maps them the same way).
work=build-windows/keep-check
rm -rf "$work"
mkdir -p "$work"
printf '0 5 635 0\n130 5 635 1\n131 5 635 0\n150 key Right\n160 key Z\n170 key X\n175 key Z\n' >"$work/play.txt"
printf '0 5 635 0\n' >"$work/again.txt"

run_both() {  # run_both SIDE COMMAND...: both runs with SIDE's state folder
    local side=$1
    shift
    QUORENTA_SEED=3 QUORENTA_TEST_GAME=1:2 "$@" --input "$work/play.txt" --frames 200 \
        --state "$work/$side/state" --events "$work/$side/play.events" >/dev/null
    [ -s "$work/$side/state/game.txt" ] || { echo "wine-keep-test: $side kept no game" >&2; exit 1; }
    cp "$work/$side/state/game.txt" "$work/$side/kept.txt"
    QUORENTA_SEED=4 "$@" --input "$work/again.txt" --answer yes --frames 200 --state "$work/$side/state" \
        --events "$work/$side/again.events" --shot "199:$work/$side/again.png" >/dev/null
}
mkdir -p "$work/native" "$work/windows"
run_both native build/quorenta-replay
run_both windows "$wine" "$runner"

grep -q "^0 message 続きから" "$work/native/again.events" || { echo "wine-keep-test: the kept game was not offered back" >&2; exit 1; }
for f in kept.txt play.events again.events again.png state/game.txt; do
    cmp -s "$work/native/$f" "$work/windows/$f" || { echo "wine-keep-test: $f differs between the runners" >&2; exit 1; }
done
echo "wine-keep-test: kept, offered back and played on the same under Wine as natively"
rm -rf "$work"
