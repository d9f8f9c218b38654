#!/usr/bin/env bash
# Fetches and unpacks Debian's own source packages (the versions this Debian release ships) into a
# build folder, through a private apt state made from the machine's own apt source entries, so the
# system's apt configuration is never touched.
#
#   tools/debian-source.sh BUILD_DIR PACKAGE...
#
# Each package lands unpacked in BUILD_DIR/src/<package>/ (the upstream tree and its extra
# components, with Debian's patches applied); a package already there is left as it is.
set -euo pipefail

if (($# < 2)); then
    echo "usage: $0 BUILD_DIR PACKAGE..." >&2
    exit 2
fi
build_dir=$(mkdir -p "$1" && cd "$1" && pwd)
shift

apt_dir="$build_dir/apt"
src_dir="$build_dir/src"
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/archives" "$src_dir"

# deb-src entries derived from the machine's own, main suite only: the security and updates
# archives serve no sources here, and the release's own versions are what we build against.
sources="$apt_dir/sources/debian-src.sources"
if [ ! -s "$sources" ]; then
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        # One stanza per blank-line-separated block; skip security archives, keep the first suite.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /URIs:[^\n]*security/ { next }
             { out = ""
               n = split($0, lines, "\n")
               for (i = 1; i <= n; i++) {
                   l = lines[i]
                   if (l ~ /^Types:/) l = "Types: deb-src"
                   else if (l ~ /^Suites:/) { split(l, w, /[ \t]+/); l = "Suites: " w[2] }
                   out = out l "\n"
               }
               printf "%s\n", out }' "$f"
    done > "$sources.new"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$f" ] || continue
        grep -E '^[[:space:]]*deb[[:space:]]' "$f" | grep -v -e security -e -updates \
            | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' > "$apt_dir/sources/$(basename "$f").list" || true
    done
    mv "$sources.new" "$sources"
fi

apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
          -o "APT::Sandbox::User=root" -q)

need=()
for p in "$@"; do
    [ -f "$src_dir/$p/.unpacked" ] || need+=("$p")
done
((${#need[@]})) || exit 0

if [ ! -f "$apt_dir/lists/.updated" ]; then
    apt-get "${apt_opts[@]}" update >/dev/null
    touch "$apt_dir/lists/.updated"
fi

for p in "${need[@]}"; do
    dl="$apt_dir/download/$p"
    mkdir -p "$dl"
    if ! ls "$dl"/*.dsc >/dev/null 2>&1; then
        (cd "$dl" && apt-get "${apt_opts[@]}" source --download-only "$p" >/dev/null)
    fi
    rm -rf "${src_dir:?}/$p"
    mkdir -p "$src_dir/$p"
    orig=$(ls "$dl"/*.orig.tar.* | grep -v '\.asc$' | head -n1)
    tar -xf "$orig" -C "$src_dir/$p" --strip-components=1
    # Extra upstream tarballs (pkg_ver.orig-NAME.tar.*) unpack into NAME/, as dpkg-source does.
    for comp in "$dl"/*.orig-*.tar.*; do
        [ -e "$comp" ] || continue
        case "$comp" in *.asc) continue ;; esac
        name=${comp##*.orig-}
        name=${name%%.tar.*}
        mkdir -p "$src_dir/$p/$name"
        tar -xf "$comp" -C "$src_dir/$p/$name" --strip-components=1
    done
    deb=$(ls "$dl"/*.debian.tar.* 2>/dev/null | head -n1 || true)
    if [ -n "$deb" ]; then
        tar -xf "$deb" -C "$src_dir/$p"
    fi
    # Debian's own patches, in its order, so the library is the one Debian ships.
    if [ -f "$src_dir/$p/debian/patches/series" ]; then
        grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$src_dir/$p/debian/patches/series" | awk '{print $1}' |
            while read -r patch; do
                patch -d "$src_dir/$p" -p1 -s -N --batch < "$src_dir/$p/debian/patches/$patch"
            done
    fi
    touch "$src_dir/$p/.unpacked"
    echo "debian-source: $p $(basename "$(ls "$dl"/*.dsc)" .dsc)"
done
