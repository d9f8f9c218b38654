#!/usr/bin/env bash
# Builds the Windows x64 game with mingw-w64 and writes the players' zip and installer into build-windows/.
#
# Installs the missing Debian packages, cross-builds zlib (tools/lib.sh), libpng, FreeType, SDL2,
# libjpeg-turbo, libwebp and libexif from Debian's own source packages into build-windows/deps/
# (kept there: later runs reuse them), takes xxHash's header from its source package,
# then the game's two programs, statically linked. The game goes with res/, the read-me, licence
# and credits into build-windows/quorenta-VERSION-windows-x64.zip and quorenta-VERSION-setup.exe;
# the test runner stays in build-windows/runner/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=build-windows
source tools/lib.sh

apt_install g++-mingw-w64-x86-64 cmake ninja-build patch zip wine64 nsis autoconf automake libtool autopoint pkg-config

bash tools/debian-source.sh "$out" zlib libpng1.6 freetype libsdl2 libjpeg-turbo libwebp libexif xxhash

toolchain=$root/cmake/mingw-w64-x86_64.cmake
deps=$root/$out/deps
host=x86_64-w64-mingw32
mkdir -p "$deps"

# Each library is built once; its stamp (tools/lib.sh) names the source version and the options, so
# a change to either rebuilds it.
version() { debian_version "$out/src/$1"; }

zlib_build "$out/src/zlib" "$deps" "$out/lib-build/zlib" "$host-gcc-posix" "$host-ar"

cmake_lib() {  # cmake_lib NAME SOURCE-DIR CMAKE-OPTION...: configure, build and install into deps/
    local name=$1 src=$2
    shift 2
    rm -rf "$out/lib-build/$name"
    cmake -S "$src" -B "$out/lib-build/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_PREFIX_PATH="$deps" -Wno-dev "$@" >/dev/null
    ninja -C "$out/lib-build/$name" install >/dev/null
    rm -rf "$out/lib-build/$name"
}

# libpng: the library alone (Debian's build adds only hardening flags and tests).
desc="libpng $(version libpng1.6) static"
if ! stamp_matches "$deps" libpng "$desc"; then
    echo "build-windows: $desc"
    cmake_lib libpng "$out/src/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF -DZLIB_ROOT="$deps" -DSKIP_INSTALL_PROGRAMS=ON
    stamp_write "$deps" libpng "$desc"
fi

# FreeType: Debian's patched options (include/freetype/config/ftoption.h) and its configure
# choices: zlib and libpng in, bzip2 and HarfBuzz out. Brotli (WOFF2 only) is left out too.
desc="freetype $(version freetype) zlib png -bzip2 -harfbuzz -brotli"
if ! stamp_matches "$deps" freetype "$desc"; then
    echo "build-windows: $desc"
    cmake_lib freetype "$out/src/freetype" -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    stamp_write "$deps" freetype "$desc"
fi

# SDL2: its Windows drivers (Debian's build turns them off only because it targets Linux), with
# joysticks and game controllers (XInput, DirectInput, Windows.Gaming.Input) for the pads; without
# the parts the game never starts (haptics, sensors, Vulkan, Direct3D) and without SDL's own HID
# drivers, which the system's drivers above cover for the usual pads: a quicker build.
sdl_options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_CCACHE=OFF -DSDL_JOYSTICK=ON -DSDL_HAPTIC=OFF
             -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_VULKAN=OFF -DSDL_RENDER_D3D=OFF)
desc="libsdl2 $(version libsdl2) static ${sdl_options[*]}"
if ! stamp_matches "$deps" sdl2 "$desc"; then
    echo "build-windows: libsdl2 $(version libsdl2) (a minute or two)"
    cmake_lib sdl2 "$out/src/libsdl2" "${sdl_options[@]}"
    stamp_write "$deps" sdl2 "$desc"
fi

# The player's own pictures. libjpeg-turbo: the libjpeg 6.2 library Debian ships, without the
# TurboJPEG API and without its SIMD code (which needs an assembler; the exact transform the game
# uses gives the same pixels either way).
desc="libjpeg-turbo $(version libjpeg-turbo) static jpeg62 -turbojpeg -simd"
if ! stamp_matches "$deps" libjpeg-turbo "$desc"; then
    echo "build-windows: $desc"
    cmake_lib libjpeg-turbo "$out/src/libjpeg-turbo" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
        -DWITH_SIMD=OFF -DWITH_JPEG8=OFF
    stamp_write "$deps" libjpeg-turbo "$desc"
fi
# libwebp: the decoder and demuxer libraries (the encoder comes along), none of its programs.
desc="libwebp $(version libwebp) static -programs"
if ! stamp_matches "$deps" libwebp "$desc"; then
    echo "build-windows: $desc"
    cmake_lib libwebp "$out/src/libwebp" -DBUILD_SHARED_LIBS=OFF -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
        -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
        -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF
    stamp_write "$deps" libwebp "$desc"
fi
# libexif: its configure script made as Debian makes it (autoreconf), without translations.
desc="libexif $(version libexif) static -nls"
if ! stamp_matches "$deps" libexif "$desc"; then
    echo "build-windows: $desc"
    rm -rf "$out/lib-build/libexif"
    cp -r "$out/src/libexif" "$out/lib-build/libexif"
    (cd "$out/lib-build/libexif" &&
        autoreconf -fi >/dev/null 2>&1 &&
        ./configure --host="$host" --prefix="$deps" --disable-shared --enable-static --disable-nls \
            --disable-docs CC="$host-gcc-posix" >/dev/null &&
        make -j"$(nproc)" -C libexif install >/dev/null && make install-pkgconfigDATA >/dev/null)
    rm -rf "$out/lib-build/libexif"
    stamp_write "$deps" libexif "$desc"
fi
# xxHash names the player's own pictures; the game compiles it from its one header.
install -D -m 644 "$out/src/xxhash/xxhash.h" "$deps/include/xxhash.h"

# The game.
cmake -S . -B "$out/game" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_PREFIX_PATH="$deps" -DBUILD_TESTING=OFF >/dev/null
ninja -C "$out/game" quorenta quorenta-replay

# The players' zip: one folder Quorenta-VERSION/ with the game stripped of its debug information,
# the data, and the papers. The test runner stays in the build folder.
version=$(sed -n 's/^project(quorenta VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
top=Quorenta-$version
stage=$out/stage
rm -rf "$stage"
mkdir -p "$stage/$top" "$out/runner"
# strip writes the time of day into the exe's header: it goes back to 0, as the linker left it,
# and the header's checksum is made anew.
strip_exe() {  # strip_exe IN OUT
    $host-strip -o "$2" "$1"
    python3 - "$2" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
size = len(data)
pe = struct.unpack_from("<I", data, 0x3C)[0]
struct.pack_into("<I", data, pe + 8, 0)          # COFF TimeDateStamp
struct.pack_into("<I", data, pe + 24 + 64, 0)    # optional header CheckSum, left out of its own sum
if len(data) % 2:
    data += b"\0"
total = 0
for (word,) in struct.iter_unpack("<H", data):
    total += word
    total = (total & 0xFFFF) + (total >> 16)
total = (total & 0xFFFF) + (total >> 16)
struct.pack_into("<I", data, pe + 24 + 64, (total & 0xFFFF) + size)
open(path, "wb").write(data[:size])
PY
}
strip_exe "$out/game/quorenta.exe" "$stage/$top/quorenta.exe"
strip_exe "$out/game/quorenta-replay.exe" "$out/runner/quorenta-replay.exe"
cp -r res "$stage/$top/"
cp LICENSE "$stage/$top/LICENSE.txt"
cp res/CREDITS.md "$stage/$top/CREDITS.md"
# Windows shows the read-me with Notepad: CRLF line ends and a byte order mark keep it readable.
{ printf '\xef\xbb\xbf'; sed "s/@VERSION@/$version/g; s/\$/\r/" packaging/windows/README-windows.txt; } > "$stage/$top/README.txt"
# The libraries linked into the programs, with their copyright and licence texts.
mkdir -p "$stage/$top/licenses"
for p in zlib libpng1.6 freetype libsdl2 libjpeg-turbo libwebp libexif xxhash; do
    v=$(version "$p")
    cp "$out/src/$p/debian/copyright" "$stage/$top/licenses/$p-${v#*:}.txt"  # no epoch: no colon in a Windows name
done
cp /usr/share/doc/mingw-w64-common/copyright "$stage/$top/licenses/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/$top/licenses/gcc-runtime.txt"

# The same commit gives the same zip: every entry dated from the last commit, in a fixed order,
# with fixed permissions and no extra attributes.
when=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 946684800)}
chmod -R u=rwX,go=rX "$stage"
find "$stage" -exec touch -h -d "@$when" {} +
zip_path=$out/quorenta-$version-windows-x64.zip
rm -f "$zip_path" "$out"/quorenta-windows-x64.zip
(cd "$stage" && find "$top" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -9 -@ "$root/$zip_path")
echo "build-windows: $zip_path ($(du -k "$zip_path" | cut -f1) KiB)"

# The installer: the same files, a per-user install with a shortcut and an uninstaller. Each file is
# named once for the install and once for the removal.
files=$out/installer-files.nsh
{
    echo "; The files of $top, generated by tools/build-windows.sh."
    echo '!macro InstallFiles'
    (cd "$stage/$top" && find . -type f | LC_ALL=C sort) | while read -r f; do
        f=${f#./}
        d=$(dirname "$f")
        if [ "$d" = . ]; then echo '    SetOutPath "$INSTDIR"'; else echo "    SetOutPath \"\$INSTDIR\\${d//\//\\}\""; fi
        echo "    File \"$root/$stage/$top/$f\""
    done
    echo '!macroend'
    echo '!macro RemoveFiles'
    (cd "$stage/$top" && find . -type f | LC_ALL=C sort) | while read -r f; do
        f=${f#./}
        echo "    Delete \"\$INSTDIR\\${f//\//\\}\""
    done
    # Folders deepest first, and only when empty: anything the player put there stays.
    (cd "$stage/$top" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r d; do
        d=${d#./}
        echo "    RMDir \"\$INSTDIR\\${d//\//\\}\""
    done
    echo '!macroend'
} > "$files"
setup_path=$out/quorenta-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$root/$files" \
    -DICON="$root/packaging/desktop/quorenta.ico" -DSIZE_KB="$(du -sk "$stage/$top" | cut -f1)" \
    -DOUTFILE="$root/$setup_path" packaging/windows/installer.nsi
echo "build-windows: $setup_path ($(du -k "$setup_path" | cut -f1) KiB)"
