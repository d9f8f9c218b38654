#!/usr/bin/env bash
# CI: builds the Debian package and checks it: lintian, contents, metadata, then installs it, starts it under Xvfb and removes it.
#
# The package is installed on this machine with dpkg and removed again at the end (also when a
# check fails), so a rerun starts from the same state. Must run as root (or through sudo).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/lib.sh

apt_install lintian appstream desktop-file-utils man-db xvfb xauth xdotool imagemagick
timed "package: build" bash tools/package.sh
deb=$(ls build-deb/quorenta_*_amd64.deb)

work=$(mktemp -d)
on_exit rm -rf "$work"
installed=0
remove_package() {
    if ((installed)); then as_root dpkg -r quorenta >/dev/null || true; fi
}
on_exit remove_package
fail() { echo "package: $*" >&2; exit 1; }

echo "package: $deb, $(stat -c %s "$deb") bytes"

# Lintian: no error and no warning (informational notes are allowed).
check_lintian() {
    local lint=0
    lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || lint=$?
    grep -v "running with root privileges" "$work/lintian" || true
    ((lint == 0)) || fail "lintian reports errors or warnings"
}
timed "package: lintian" check_lintian

version=$(dpkg-deb -f "$deb" Version)
# The package's contents, unpacked into a scratch root.
root=$work/root
dpkg-deb -x "$deb" "$root"
app_id=$(basename "$(ls "$root"/usr/share/metainfo/*.metainfo.xml)" .metainfo.xml)
check_contents_and_metadata() {
    # Control fields: Debian's games section, dependencies from dpkg-shlibdeps (run-time libraries only).
    [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"
    local depends lib path size warnings
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libsdl2-2.0-0 libfreetype6 libpng16-16 libfontconfig1 libdbus-1-3 libjpeg62-turbo libwebp7 libwebpdemux2 \
               libexif12 libc6 libstdc++6; do
        grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
    done
    ! grep -q -- "-dev\b" <<<"$depends" || fail "Depends names a development package: $depends"
    # shellcheck disable=SC2046  # one package name per word
    apt-cache show $(sed 's/([^)]*)//g; s/,/ /g' <<<"$depends") >/dev/null 2>&1 ||
        fail "a dependency is not a package Debian knows: $depends"
    [ "$(zcat "$(dirname "$deb")/install/deb/changelog.gz" | head -1 | sed 's/.*(\(.*\)).*/\1/')" = "$version" ] ||
        fail "packaging/deb/changelog does not name version $version first"

    for path in usr/games/quorenta usr/libexec/quorenta/quorenta \
                usr/share/games/quorenta/res/img/titleLogo.png usr/share/games/quorenta/res/snd/bgm.wav \
                usr/share/games/quorenta/res/font/NotoSansCJKjp-Regular-subset.otf \
                usr/share/applications/$app_id.desktop \
                usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/quorenta.png \
                usr/share/icons/hicolor/scalable/apps/quorenta.svg \
                usr/share/man/man6/quorenta.6.gz \
                usr/share/doc/quorenta/{copyright,changelog.gz,README.md,LICENSE,CREDITS.md}; do
        [ -e "$root/$path" ] || fail "missing /$path"
    done
    diff <(cd res && find . -type f | sort) <(cd "$root/usr/share/games/quorenta/res" && find . -type f | sort) ||
        fail "the packaged res/ differs from the source tree's"
    for size in 48 64 128 256; do
        [ "$(identify -format %wx%h "$root/usr/share/icons/hicolor/${size}x${size}/apps/quorenta.png")" = "${size}x${size}" ] ||
            fail "the ${size}x${size} icon has another size"
    done
    desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop entry invalid"
    appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "metainfo invalid"
    grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
        fail "metainfo has no release $version"
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/quorenta.6.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "manual page: $warnings"
}
timed "package: contents and metadata" check_contents_and_metadata

# The package build has no tests: GoogleTest and Google Benchmark not even looked for.
! grep -q "^GTest_DIR\|^benchmark_DIR" build-deb/CMakeCache.txt || fail "build-deb looked for the test libraries"
! ninja -C build-deb -t targets all | grep -q "_test\b\|quorenta-bench" || fail "build-deb has test targets"

# A plain `cmake --install` into a staging directory carries the same desktop files.
check_cmake_install() {
    DESTDIR=$work/stage cmake --install build-deb --prefix /usr/local >/dev/null
    local stage=$work/stage/usr/local path
    for path in bin/quorenta libexec/quorenta/quorenta share/quorenta/res/img/titleLogo.png \
                share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/quorenta.png \
                share/icons/hicolor/scalable/apps/quorenta.svg share/man/man6/quorenta.6 \
                share/doc/quorenta/{README.md,LICENSE,CREDITS.md}; do
        [ -e "$stage/$path" ] || fail "cmake --install: missing $path"
    done
    desktop-file-validate "$stage/share/applications/$app_id.desktop" || fail "installed desktop entry invalid"
    appstreamcli validate --no-net "$stage/share/metainfo/$app_id.metainfo.xml" >/dev/null ||
        fail "installed metainfo invalid"
}
timed "package: cmake --install" check_cmake_install

game=
stop_game() {
    [ -z "$game" ] || { kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; }
}
check_install_and_start() {
    # Install on this machine (a leftover from an interrupted run is removed first).
    if dpkg-query -W -f='${Status}' quorenta 2>/dev/null | grep -q "install ok installed"; then
        as_root dpkg -r quorenta >/dev/null
    fi
    installed=1
    as_root dpkg -i "$deb" >/dev/null
    dpkg-query -L quorenta >"$work/files"

    # Start it as the desktop entry does, as a player's session would: from an empty directory with
    # the usual PATH, no source tree. Its title frame must match the headless runner's.
    local exec_line window status difference
    exec_line=$(sed -n 's/^Exec=//p' "/usr/share/applications/$app_id.desktop")
    xvfb_start
    on_exit stop_game
    xdotool mousemove 1023 767
    mkdir "$work/elsewhere"
    (cd "$work/elsewhere" && exec env -i HOME="$work/elsewhere" DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy \
        PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games $exec_line) >"$work/game.log" 2>&1 &
    game=$!
    window=$(timeout 20 xdotool search --sync --pid "$game" | head -1) ||
        fail "no game window; the game said: $(cat "$work/game.log")"
    [ "$(readlink "/proc/$game/cwd")" = /usr/share/games/quorenta ] || fail "the game does not run in its data directory"
    # With no locale in its environment the game plays English, and it has a store in HOME: the
    # runner draws the same with --lang en and a store of its own.
    build-deb/quorenta-replay --frames 120 --shot "120:$work/runner.png" --lang en --state "$work/runner-state"
    # The title as the runner draws it, looked for until it shows: a loaded machine may take a
    # while to draw the window's first frames.
    local _
    for _ in $(seq 100); do
        import -window "$window" "png:$work/window.png"
        difference=$(compare -metric AE "$work/window.png" "$work/runner.png" null: 2>&1) || true
        [ "$difference" != 0 ] || break
        sleep 0.2
    done
    kill -TERM "$game"
    status=0
    wait "$game" || status=$?
    game=
    [ "$status" -eq 0 ] || fail "the game ended with status $status: $(cat "$work/game.log")"
    [ "$difference" = 0 ] || fail "the installed game's title differs from the runner's in $difference pixels"

    ! grep -qF "$PWD" /usr/libexec/quorenta/quorenta || fail "the installed program names the source tree"
}
timed "package: install and start" check_install_and_start

# Remove: no file of the package may stay behind.
as_root dpkg -r quorenta >/dev/null
installed=0
while read -r path; do
    [ -d "$path" ] && [ ! -L "$path" ] && continue
    [ ! -e "$path" ] && [ ! -L "$path" ] || fail "$path is still there after dpkg -r"
done <"$work/files"
for dir in /usr/share/games/quorenta /usr/libexec/quorenta /usr/share/doc/quorenta; do
    [ ! -e "$dir" ] || fail "$dir is still there after dpkg -r"
done
echo "package: quorenta $version checked: lintian, contents, metadata, install, start, removal"
