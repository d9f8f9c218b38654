#!/bin/sh
# Rebuilds the six puzzle pictures res/img/solve/0.png ... 5.png from Debian's packages.
#
# Needs: apt-get (with Debian's package lists), dpkg-deb, ImageMagick (convert).
# Each picture is cut to 4:3 around its centre, scaled to 640 x 480 and written as an
# 8-bit RGB PNG without metadata, so a rerun gives the same files.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/res/img/solve"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
chmod 0777 "$work"  # apt-get download writes as the _apt user

fetch() {  # fetch PACKAGE: download and unpack into $work/PACKAGE
    if [ ! -d "$work/$1" ]; then
        (cd "$work" && apt-get download "$1" >/dev/null)
        dpkg-deb -x "$work/$1"_*.deb "$work/$1"
    fi
}

make_picture() {  # make_picture INDEX PACKAGE PATH
    fetch "$2"
    convert "$work/$2/$3" -auto-orient -colorspace sRGB \
        -resize 640x480^ -gravity center -extent 640x480 \
        -unsharp 0x0.6+0.5+0.01 \
        -strip -define png:exclude-chunks=date,time -define png:color-type=2 \
        -define png:bit-depth=8 "$out/$1.png"
    echo "res/img/solve/$1.png <- $2:$3"
}

mkdir -p "$out"
make_picture 0 palapeli-data usr/share/palapeli/collection/citrus-fruits.jpg
make_picture 1 palapeli-data usr/share/palapeli/collection/european-honey-bee.jpg
make_picture 2 plasma-workspace-wallpapers usr/share/wallpapers/EveningGlow/contents/images/2560x1600.jpg
make_picture 3 plasma-workspace-wallpapers usr/share/wallpapers/SafeLanding/contents/images/5120x2880.jpg
make_picture 4 lomiri-wallpapers-16.04 usr/share/backgrounds/life_by_Aitzol_Berasategi.jpg
make_picture 5 palapeli-data usr/share/palapeli/collection/cincinnati-bridge.jpg
