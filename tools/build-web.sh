#!/usr/bin/env bash
# Builds the browser version into build-web/site/ and the headless runner for Node, libraries included.
#
#   bash tools/build-web.sh
#
# Installs what is missing from Debian's packages, builds zlib (tools/lib.sh), libpng and FreeType
# from Debian's own source packages with emscripten (cached in build-web/prefix/), takes xxHash's
# header from its source package, then the game:
# build-web/site/ is a static site (index.html, quorenta.js, quorenta.wasm, quorenta.data) and
# build-web/quorenta-replay.js is the headless runner, run as
# `node --no-experimental-fetch build-web/quorenta-replay.js ...`.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source tools/lib.sh

apt_install emscripten nodejs cmake ninja-build patch opus-tools webp

# emscripten's JavaScript tools need Debian's node modules.
export NODE_PATH=/usr/share/nodejs
out="$root/build-web"
prefix="$out/prefix"
jobs=$(nproc)
emver=$(emcc --version | sed -n 1p)

bash tools/debian-source.sh "$out" zlib libpng1.6 freetype xxhash

# One library: configure and install it into the prefix unless the same source, options and
# compiler are already there.
build_library() {
    local name=$1
    shift
    local src="$out/src/$name"
    local key
    key="$(head -n1 "$src/debian/changelog") $* $emver"
    stamp_matches "$prefix" "$name" "$key" && return
    echo "build-web: building $name"
    rm -rf "$out/deps/$name"
    emcmake cmake -S "$src" -B "$out/deps/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >"$out/deps/$name.log" 2>&1 ||
        { cat "$out/deps/$name.log"; exit 1; }
    ninja -C "$out/deps/$name" -j "$jobs" install >>"$out/deps/$name.log" 2>&1 ||
        { tail -n 40 "$out/deps/$name.log"; exit 1; }
    stamp_write "$prefix" "$name" "$key"
}

mkdir -p "$prefix" "$out/deps"
zlib_build "$out/src/zlib" "$prefix" "$out/deps/zlib" emcc emar
# libpng as Debian ships it, minus the x86 SIMD filters (pure speed, same pixels).
build_library libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
# FreeType with Debian's patched ftoption.h (its rendering options) and, as Debian links it, the
# zlib above. Its bzip2, PNG, Brotli and HarfBuzz links only serve compressed or colour-bitmap
# fonts and shaping, which the game's fonts and text do not use.
build_library freetype -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"

# xxHash names the player's own pictures; the game compiles it from its one header.
install -D -m 644 "$out/src/xxhash/xxhash.h" "$prefix/include/xxhash.h"

emcmake cmake -S . -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DQUORENTA_WEB_PREFIX="$prefix" >/dev/null
ninja -C "$out/game" -j "$jobs" quorenta-site quorenta-offline quorenta-replay
echo "build-web: site in build-web/site/ ($(du -sk "$out/site" | cut -f1) KiB), Node runner build-web/quorenta-replay.js"
