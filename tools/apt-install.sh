#!/usr/bin/env bash
# Installs those of the given Debian packages that are missing (apt-get, as root or through sudo).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
apt_install "$@"
