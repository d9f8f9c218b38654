#!/usr/bin/env bash
# Audits build-web/site/ with Lighthouse and axe-core (tools/audit_web.js); not part of CI.
#
#   bash tools/audit-web.sh [RUNS]
#
# Builds the site first if there is none. Lighthouse and axe-core come from the npm registry at
# the versions in tools/audit/package-lock.json, into build-web/audit/; Debian's Chromium runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh

apt_install chromium
if ! command -v npm >/dev/null; then apt_install npm; fi
[ -f build-web/site/index.html ] || bash tools/build-web.sh

audit=build-web/audit
mkdir -p "$audit"
if ! cmp -s tools/audit/package-lock.json "$audit/package-lock.json" || [ ! -d "$audit/node_modules/lighthouse" ]; then
    cp tools/audit/package.json tools/audit/package-lock.json "$audit/"
    (cd "$audit" && npm ci --no-audit --no-fund --ignore-scripts)
fi
NODE_PATH="$audit/node_modules" node tools/audit_web.js build-web/site "${1:-3}"
