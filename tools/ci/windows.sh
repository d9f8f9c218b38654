#!/usr/bin/env bash
# CI for Windows: builds the zip, plays whole games at every difficulty on the Windows runner under
# Wine against the native runner (same events, same pixels), and the game in a real window under Wine.
set -euo pipefail
cd "$(dirname "$0")/../.."

# What the Wine tests use besides the build's own packages.
packages=(xvfb xauth xdotool imagemagick)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

t=$(date +%s)
bash tools/build-windows.sh
echo "ci windows: build took $(( $(date +%s) - t )) s"

# The native side of the comparison (the test step has built the rest of build/).
cmake -S . -B build -G Ninja -DBUILD_TESTING=ON >/dev/null
ninja -C build quorenta-replay quorenta-runner-check >/dev/null

# A Wine prefix of our own inside the build folder; no Mono or Gecko prompts.
export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
stop_wine() { /usr/lib/wine/wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    t=$(date +%s)
    "$wine" wineboot --init >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
    echo "ci windows: Wine prefix took $(( $(date +%s) - t )) s"
fi

t=$(date +%s)
tools/compare-runners.sh --work build-windows/compare -- "$wine" build-windows/stage/quorenta-replay.exe
echo "ci windows: runner comparison took $(( $(date +%s) - t )) s"

t=$(date +%s)
tools/windows/wine-window-test.sh build-windows/stage/quorenta.exe
echo "ci windows: window test took $(( $(date +%s) - t )) s"
