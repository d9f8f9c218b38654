#!/usr/bin/env bash
# CI for the browser build: builds the site, compares the Node runner with the native one over whole
# games at every difficulty, and plays the site in Debian's Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/lib.sh

apt_install chromium
# Debian's nodejs needs its npm package; a nodejs that brings its own npm conflicts with it.
if ! command -v npm >/dev/null; then apt_install npm; fi

timed "web: build" bash tools/build-web.sh

# The native runner and the script writer come from the default build.
ninja -C build quorenta-replay quorenta-runner-check >/dev/null
# In both languages: the native runner's English games are held to their recording by the tests.
for lang in ja en; do
    timed "web: runner comparison ($lang)" bash tools/compare-runners.sh --lang "$lang" \
        --work build-web/compare-runners -- node --no-experimental-fetch build-web/quorenta-replay.js
done

# playwright-core from the npm registry, at the version in the lockfile; it drives the system's Chromium.
tests=build-web/web-test
mkdir -p "$tests"
if ! cmp -s tests/web/package-lock.json "$tests/package-lock.json" || [ ! -d "$tests/node_modules/playwright-core" ]; then
    cp tests/web/package.json tests/web/package-lock.json "$tests/"
    (cd "$tests" && npm ci --no-audit --no-fund --ignore-scripts)
fi
NODE_PATH="$tests/node_modules" node tests/web/browser_test.js build-web/site build/quorenta-replay
NODE_PATH="$tests/node_modules" timed "web: load test" node tests/web/load_test.js build-web/site build/quorenta-runner-check
NODE_PATH="$tests/node_modules" timed "web: page test" node tests/web/page_test.js build-web/site
NODE_PATH="$tests/node_modules" timed "web: app test" node tests/web/app_test.js build-web/site build/quorenta-replay
NODE_PATH="$tests/node_modules" timed "web: hands test" node tests/web/hands_test.js build-web/site
NODE_PATH="$tests/node_modules" timed "web: own pictures test" node tests/web/own_pictures_test.js build-web/site build/quorenta-replay
