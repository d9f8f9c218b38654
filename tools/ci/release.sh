#!/usr/bin/env bash
# CI: the game and the runner as a Release build (-O3) with every warning an error; the optimiser sees more and warns of more than the tests' build does.
#
# Only the two programs are built: the tests run on the tests' build (tools/test.sh), and the
# players' builds (tools/package.sh) are checked by their own steps.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/lib.sh

configure() {
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_CXX_FLAGS=-Werror >/dev/null
}
timed "release: configure" configure
timed "release: build" ninja -C build-release -j "$(nproc)" quorenta quorenta-replay
