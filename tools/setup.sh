#!/usr/bin/env bash
# Installs the missing Debian packages and builds into build/: the game only, or with --tests everything.
#   bash tools/setup.sh           what building and playing need; builds build/quorenta
#   bash tools/setup.sh --tests   also the test tools; builds the game, runner, tests and benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh

tests=0
case "${1:-}" in
    "") ;;
    --tests) tests=1 ;;
    *) echo "usage: bash tools/setup.sh [--tests]" >&2; exit 2 ;;
esac

packages=(g++ cmake ninja-build pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev libdbus-1-dev
          libjpeg62-turbo-dev libwebp-dev libexif-dev libxxhash-dev)
if ((tests)); then
    packages+=(libgtest-dev libbenchmark-dev libx11-dev xvfb xauth xdotool x11-utils imagemagick dbus-daemon python3-gi
               webp clang libclang-rt-dev)
fi
apt_install "${packages[@]}"

if ((tests)); then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
    ninja -C build
else
    # A build/ that already has the tests keeps them; a new one is configured without.
    testing=()
    [ -f build/CMakeCache.txt ] || testing=(-DBUILD_TESTING=OFF)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${testing[@]}" >/dev/null
    ninja -C build quorenta
fi
