# Shell pieces the scripts under tools/ share (bash only): sourced as `source tools/lib.sh`, never run.
#
#   on_exit COMMAND...        run COMMAND when the script ends, however it ends (latest first)
#   as_root COMMAND...        run COMMAND as root: directly when we are root, else through sudo
#   apt_install PACKAGE...    install those of Debian's packages that are missing
#   xvfb_start [OPTION...]    a private X display for this script (DISPLAY set), stopped at the end
#   timed LABEL COMMAND...    run COMMAND, then print "LABEL took N s"
#   stamp_matches DIR NAME KEY / stamp_write DIR NAME KEY
#                             whether NAME was built into DIR as KEY / record that it was
#   debian_version SOURCE     the version at the top of an unpacked Debian source's changelog
#   zlib_build SOURCE PREFIX WORK CC AR
#                             zlib from Debian's source into PREFIX with a cross compiler

# --- Clean-up when the script ends ---------------------------------------------------------------

lib_exit_commands=()
lib_run_exit_commands() {
    local command
    for command in "${lib_exit_commands[@]}"; do
        eval "$command" || true
    done
    lib_exit_commands=()
}
# The commands run in the reverse order of their registration, so what was started last (a game)
# is stopped before what it needs (its display). Ctrl-C and kill end the script the same way.
on_exit() {
    local command
    printf -v command '%q ' "$@"
    lib_exit_commands=("$command" "${lib_exit_commands[@]}")
    trap lib_run_exit_commands EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

# --- Packages ------------------------------------------------------------------------------------

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

apt_install() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# --- A private X display -------------------------------------------------------------------------

# Started by tools/xvfb-start.sh, as the window test starts it: extra options (-dpi ...) go to
# Xvfb. Returns once the display answers; exports DISPLAY and sets XVFB_PID (the server's).
lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
XVFB_PID=
xvfb_start() {
    lib_xvfb_dir=$(mktemp -d)
    mkfifo "$lib_xvfb_dir/display"
    bash "$lib_dir/xvfb-start.sh" "$@" >"$lib_xvfb_dir/display" &
    XVFB_PID=$!
    on_exit xvfb_stop
    local number=
    read -r number <"$lib_xvfb_dir/display" || true
    [[ "$number" =~ ^[0-9]+$ ]] || exit 1  # the script said why
    export DISPLAY=":$number"
}
xvfb_stop() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true  # its lock file is gone before the next one starts
        XVFB_PID=
    fi
    [ -z "${lib_xvfb_dir:-}" ] || rm -rf "$lib_xvfb_dir"
}

# --- Timing --------------------------------------------------------------------------------------

# A failing COMMAND ends the script (set -e) without a time.
timed() {
    local label=$1 start=$SECONDS
    shift
    "$@"
    echo "$label took $((SECONDS - start)) s"
}

# --- Builds of other people's libraries ----------------------------------------------------------

# A stamp names everything a library was built from (its Debian version, options, compiler), so
# changing any of it builds the library again.
stamp_matches() {
    [ -f "$1/.built-$2" ] && [ "$(cat "$1/.built-$2")" = "$3" ]
}
stamp_write() {
    echo "$3" >"$1/.built-$2"
}

debian_version() {
    sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$1/debian/changelog"
}

# zlib for the cross builds (Windows, browser). Its CMake build wants Windows resource files that
# Debian's source leaves out, and it is a handful of files: compiled here directly, with Debian's
# flags (-O3 -D_REENTRANT) and what zlib's configure finds on both targets (unistd.h, stdarg.h),
# which the installed zconf.h says too, as configure writes it. Objects are made in WORK.
zlib_build() {
    local src=$1 prefix work=$3 cc=$4 ar=$5
    prefix=$(mkdir -p "$2" && cd "$2" && pwd)
    local flags=(-O3 -D_REENTRANT -DHAVE_UNISTD_H -DHAVE_STDARG_H)
    local key
    key="zlib $(debian_version "$src") ${flags[*]} $("$cc" --version | sed -n 1p)"
    stamp_matches "$prefix" zlib "$key" && return 0
    local script=${0##*/}
    echo "${script%.sh}: building zlib $(debian_version "$src") with $cc"
    local names=(adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate
                 inftrees trees uncompr zutil)
    rm -rf "$work"
    mkdir -p "$work" "$prefix/lib" "$prefix/include"
    printf '%s\n' "${names[@]}" |
        xargs -P "$(nproc)" -I{} "$cc" "${flags[@]}" -c "$src/{}.c" -o "$work/{}.o"
    rm -f "$prefix/lib/libz.a"
    (cd "$work" && "$ar" rcs "$prefix/lib/libz.a" "${names[@]/%/.o}")
    cp "$src/zlib.h" "$prefix/include/"
    sed -e 's/^#ifdef HAVE_UNISTD_H\(.*\) may be/#if 1\1 was/' \
        -e 's/^#ifdef HAVE_STDARG_H\(.*\) may be/#if 1\1 was/' "$src/zconf.h" >"$prefix/include/zconf.h"
    rm -rf "$work"
    stamp_write "$prefix" zlib "$key"
}
