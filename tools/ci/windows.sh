#!/usr/bin/env bash
# CI for Windows: builds the zip and the installer, then under Wine: whole games at every difficulty
# on the Windows runner against the native runner (same events, same pixels), a game kept and
# offered back by the runner as natively, the game in a real window, and what a player meets: the
# zip, the game without its data, the installer, the shortcut, a 150 % screen and the uninstaller.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/lib.sh

# What the Wine tests use besides the build's own packages.
apt_install xvfb xauth xdotool imagemagick unzip

timed "ci windows: build" bash tools/build-windows.sh

# The native side of the comparison (the test step has built the rest of build/).
cmake -S . -B build -G Ninja -DBUILD_TESTING=ON >/dev/null
ninja -C build quorenta-replay quorenta-runner-check >/dev/null

# A Wine prefix of our own inside the build folder; no Mono or Gecko prompts.
export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
stop_wine() { "$wineserver" -k 2>/dev/null || true; }
on_exit stop_wine
make_prefix() {
    "$wine" wineboot --init >/dev/null 2>&1
    "$wineserver" -w
}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    timed "ci windows: Wine prefix" make_prefix
fi

for lang in ja en; do
    timed "ci windows: runner comparison ($lang)" tools/compare-runners.sh --lang "$lang" \
        --work build-windows/compare -- "$wine" build-windows/runner/quorenta-replay.exe
done

timed "ci windows: kept game" tools/windows/wine-keep-test.sh build-windows/runner/quorenta-replay.exe

version=$(sed -n 's/^project(quorenta VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
timed "ci windows: window test" tools/windows/wine-window-test.sh "build-windows/stage/Quorenta-$version/quorenta.exe"
timed "ci windows: player test" tools/windows/wine-player-test.sh "build-windows/quorenta-$version-windows-x64.zip" \
    "build-windows/quorenta-$version-setup.exe"
