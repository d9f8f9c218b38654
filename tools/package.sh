#!/usr/bin/env bash
# Makes the Debian package build-deb/quorenta_<version>_amd64.deb, built with Debian's own compiler flags.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh

# dpkg-dev: dpkg-shlibdeps and dpkg-buildflags; file: how CPack finds the programs to look at.
apt_install g++ cmake ninja-build pkg-config libsdl2-dev libfreetype-dev \
    libfontconfig-dev libpng-dev libdbus-1-dev libjpeg62-turbo-dev libwebp-dev libexif-dev libxxhash-dev \
    dpkg-dev file

# The flags a Debian package build uses (hardening included); no tests in the package build.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
ninja -C build-deb
rm -f build-deb/quorenta_*.deb
(cd build-deb && cpack -G DEB >/dev/null)
ls build-deb/quorenta_*.deb
