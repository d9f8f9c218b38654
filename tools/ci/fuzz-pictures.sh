#!/usr/bin/env bash
# CI: fuzzes the own pictures' import (read, turned, scaled, written, named) under ASan and UBSan with libFuzzer, a fixed number of runs.
#
#   bash tools/ci/fuzz-pictures.sh [RUNS]     RUNS mutated files (default 5000, under a minute on 2 cores)
#
# Builds build-fuzz/ with Clang, seeds a fresh corpus from the import's test pictures and stops at
# the first fault, leaving the file that caused it in build-fuzz/ (crash-*, timeout-*, oom-*).
# The longer run: docs/own-pictures.md.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/lib.sh

runs=${1:-5000}
apt_install clang libclang-rt-dev cmake ninja-build pkg-config libpng-dev libjpeg62-turbo-dev libwebp-dev \
    libexif-dev libxxhash-dev libsdl2-dev libfreetype-dev libfontconfig-dev libdbus-1-dev

out=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DQUORENTA_FUZZ=ON >/dev/null
timed "fuzz-pictures: build" ninja -C "$out" quorenta-picture-fuzzer

corpus=$(mktemp -d)
on_exit rm -rf "$corpus"
for f in rgb8.png palette4-interlaced.png grey-alpha16.png rgb-trns.png orientation5.png baseline.jpg \
         progressive.jpg ycck.jpg orientation6.jpg lossless.webp lossy.webp alpha-lossy.webp animated.webp \
         orientation8.webp; do
    cp "tests/fixtures/pictures/$f" "$corpus/"
done
cd "$out"
timed "fuzz-pictures: $runs runs" ./quorenta-picture-fuzzer -runs="$runs" -seed=1 -max_len=65536 -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
